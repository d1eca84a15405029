import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { PendroApi } from '../app/bridge/pendro-api';
import { CopyComponent } from './copy/copy.component';
import { FieldComponent } from './field/field.component';
import { Option } from './options';
import { rollDirection } from './roll/digit.component';
import { SegmentedComponent } from './segmented/segmented.component';
import { StepperComponent } from './stepper/stepper.component';

describe('rolling figures', () => {
  it.each([
    ['1', '0', 'down'], ['0', '9', 'down'], ['0', '5', 'up'], ['9', '0', 'up'], ['3', '8', 'up'], ['3', '9', 'down'],
  ])('%s to %s rolls %s', (from, to, expected) => expect(rollDirection(from, to)).toBe(expected));
});

describe('p-copy', () => {
  afterEach(() => vi.useRealTimers());

  async function setup(copyText: () => Promise<void>) {
    vi.useFakeTimers();
    TestBed.configureTestingModule({ providers: [{ provide: PendroApi, useValue: { copyText } }] });
    const fixture = TestBed.createComponent(CopyComponent);
    fixture.componentRef.setInput('value', '1 h 30');
    fixture.componentRef.setInput('label', 'Copier');
    fixture.detectChanges();
    const button: HTMLButtonElement = fixture.nativeElement.querySelector('button');
    const press = async () => {
      button.click();
      await vi.advanceTimersByTimeAsync(0);
      fixture.detectChanges();
    };
    const done = () => fixture.nativeElement.querySelector('.mark')!.classList.contains('done');
    const wait = async (ms: number) => {
      await vi.advanceTimersByTimeAsync(ms);
      fixture.detectChanges();
    };
    return { press, done, wait, fixture };
  }

  it('stays done until 1,200 ms after the latest success', async () => {
    const { press, done, wait } = await setup(() => Promise.resolve());
    await press();
    expect(done()).toBe(true);
    await wait(800);
    await press();
    await wait(800);
    expect(done()).toBe(true);
    await wait(400);
    expect(done()).toBe(false);
  });

  // A refused copy says why, on the mark's place and to a screen reader, then goes back to the copy mark.
  it('says why a copy was refused, for 4 s', async () => {
    localStorage.setItem('pendro:lang', 'en');
    const { press, done, wait, fixture } = await setup(() => Promise.reject({ code: 'copy_failed', message: 'x' }));
    const host = fixture.nativeElement as HTMLElement;
    const said = () => [host.querySelector('button')!.getAttribute('title'), host.querySelector('[aria-live]')!.textContent?.trim(),
      host.querySelector('.mark')!.classList.contains('failed')];
    await press();
    expect(done()).toBe(false);
    expect(said()).toEqual(['This couldn’t be copied. Try again.', 'This couldn’t be copied. Try again.', true]);
    await wait(4000);
    expect(said()).toEqual(['Copier', '', false]);
    localStorage.clear();
  });
});

describe('p-field', () => {
  it('shows only the error when there is also a hint, and is described by it', () => {
    const fixture = TestBed.createComponent(FieldComponent);
    fixture.componentRef.setInput('label', 'ID');
    fixture.componentRef.setInput('hint', 'un indice');
    fixture.componentRef.setInput('error', 'ID invalide');
    fixture.detectChanges();
    const el: HTMLElement = fixture.nativeElement;
    const input = el.querySelector('input')!;
    expect(el.querySelector('.hint')).toBeNull();
    expect(input.getAttribute('aria-describedby')).toBe(`${input.id}-error`);
    expect(el.querySelector(`#${input.id}-error`)!.textContent).toContain('ID invalide');
    expect(input.getAttribute('aria-invalid')).toBe('true');
  });

  it('submits on Enter, but not while an input method composes', () => {
    const fixture = TestBed.createComponent(FieldComponent);
    fixture.componentRef.setInput('label', 'Nom');
    fixture.detectChanges();
    const submitted = vi.fn();
    fixture.componentInstance.submitted.subscribe(submitted);
    const input: HTMLInputElement = fixture.nativeElement.querySelector('input');
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', isComposing: true }));
    expect(submitted).not.toHaveBeenCalled();
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    expect(submitted).toHaveBeenCalledTimes(1);
  });
});

@Component({
  imports: [StepperComponent, SegmentedComponent],
  template: `
    <p-stepper [options]="options" [value]="value()" (chosen)="chosen.push($event)" />
    <p-segmented [options]="options" [value]="value()" (chosen)="chosen.push($event)" />
  `,
})
class HostComponent {
  readonly options: Option<number>[] = [{ value: 30, label: '30 min' }, { value: 60, label: '1 h' }, { value: 90, label: '1 h 30' }];
  readonly value = signal<number | null>(45);
  readonly chosen: number[] = [];
}

describe('p-stepper and p-segmented', () => {
  function setup() {
    const fixture = TestBed.createComponent(HostComponent);
    fixture.detectChanges();
    return { fixture, el: fixture.nativeElement as HTMLElement, host: fixture.componentInstance };
  }

  it('shows a value outside the options as itself; "+" goes to the first option', () => {
    const { el, host } = setup();
    const [less, more] = [...el.querySelectorAll<HTMLButtonElement>('p-stepper button')];
    expect(el.querySelector('p-stepper .sr-only')!.textContent).toBe('45');
    expect(less.disabled).toBe(true);
    more.click();
    expect(host.chosen).toEqual([30]);
  });

  it('moves through segments with the arrow keys, wrapping, from the first when none is checked', () => {
    const { el, host } = setup();
    const group = el.querySelector('p-segmented [role=radiogroup]')!;
    const buttons = [...el.querySelectorAll<HTMLButtonElement>('p-segmented button')];
    expect(buttons.map((b) => b.tabIndex)).toEqual([0, -1, -1]);
    const press = (key: string, init: KeyboardEventInit = {}) =>
      group.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, ...init }));
    buttons[0].focus();
    press('ArrowRight');
    press('End');
    press('Home');
    press('ArrowLeft');
    press('ArrowRight', { metaKey: true });
    expect(host.chosen).toEqual([60, 90, 30, 90]);
  });
});
