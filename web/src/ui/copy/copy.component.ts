import { ChangeDetectionStrategy, Component, DestroyRef, inject, input, signal } from '@angular/core';
import { PendroApi } from '../../app/bridge/pendro-api';
import { IconComponent } from '../icon/icon.component';

const DONE_MS = 1200;

@Component({
  selector: 'p-copy',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { '[class.bare]': 'bare()' },
  template: `
    <button type="button" [attr.title]="label()" [attr.aria-label]="label()" (click)="copy()">
      <span class="content"><ng-content /></span>
      <p-icon class="mark" [class.done]="done()" [name]="done() ? 'check' : 'copy'" />
    </button>
  `,
  styles: `
    :host { display: inline-flex; min-width: 0; }
    /* A little room inside, given back outside: the focus ring keeps clear of the figure and the mark. */
    button {
      display: inline-flex; align-items: center; gap: var(--space-2xs); min-width: 0; padding: 2px 4px; margin: -2px -4px;
      border: none; background: none; color: inherit; font: inherit; cursor: pointer;
    }
    /* The ring is drawn in that room, inside: at the edge of a box that clips, nothing cuts it. */
    button:focus-visible { outline: none; box-shadow: var(--focus-ring-inset); border-radius: var(--radius-xs); }
    .content { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; min-width: 0; }
    .mark { font-size: 12px; opacity: 0; color: var(--color-icon-default); transition: opacity var(--transition-fast); }
    button:hover .mark, button:focus-visible .mark, :host(.bare) .mark { opacity: 1; }
    .mark.done { color: var(--color-text-success); }
  `,
})
export class CopyComponent {
  private readonly api = inject(PendroApi);

  readonly value = input.required<string>();
  readonly label = input.required<string>();
  readonly bare = input(false);

  protected readonly done = signal(false);
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor() {
    inject(DestroyRef).onDestroy(() => this.clearTimer());
  }

  protected async copy(): Promise<void> {
    try {
      await this.api.copyText(this.value());
    } catch {
      return;
    }
    this.clearTimer();
    this.done.set(true);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.done.set(false);
    }, DONE_MS);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
