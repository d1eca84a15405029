import { afterNextRender, ChangeDetectionStrategy, Component, ElementRef, inject, Injector } from '@angular/core';
import type { ProjectInfo } from '../bridge/wire';
import { IconComponent, focusControl } from '../../ui';
import { formatHm } from '../format';
import { labelled, LanguageService } from '../i18n';
import { ProjectPicker } from '../services/project-picker';
import { ScreenService } from '../services/screen.service';
import { StopwatchStore } from '../stores/stopwatch-store';
import { shownFolder } from './popover-format';
import { projectColourVar } from './project-dot';
import { SettingsOpener } from './settings-opener';

@Component({
  selector: 'app-project-picker',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { '(document:pointerdown)': 'outside($event)', '(keydown)': 'key($event)' },
  template: `
    @if (picker.visible() && picker.current(); as current) {
      <button type="button" class="trigger" aria-haspopup="listbox" [attr.aria-expanded]="picker.open()"
              [attr.aria-label]="lang.fill(t()('picker.ariaCurrent'), { project: current.name })" (click)="toggle()">
        <span class="caption">{{ t()('picker.label') }}</span>
        <span class="dot" [style.background]="colour(current.color)"></span>
        <span class="name">{{ current.name }}</span>
        <span class="today">{{ lang.fill(t()('picker.today'), { time: hm(today(current)) }) }}</span>
        <p-icon class="chevron" [name]="picker.open() ? 'chevron-up' : 'chevron-down'" />
      </button>
      @if (picker.open()) {
        <div class="list" role="listbox" [attr.aria-label]="t()('picker.aria')">
          @for (project of picker.projects(); track project.id) {
            <button type="button" role="option" class="row" [attr.aria-selected]="project.id === current.id"
                    [attr.aria-label]="optionName(project)" [attr.aria-describedby]="'picker-folder-' + project.id" (click)="choose(project.id)">
              <span class="dot" [style.background]="colour(project.color)"></span>
              <span class="text">
                <span class="name">{{ project.name }}</span>
                <span class="folder" [id]="'picker-folder-' + project.id">{{ folder(project) ?? t()('picker.noFolder') }}</span>
              </span>
              <span class="time">{{ hm(today(project)) }}</span>
              <span class="check">@if (project.id === current.id) { <p-icon name="check" /> }</span>
            </button>
          }
          <div class="separator" role="separator"></div>
          <button type="button" role="option" class="row manage" aria-selected="false" (click)="manage()">
            <p-icon name="settings" />
            <span class="text">
              <span class="name">{{ t()('picker.manage') }}</span>
              <span class="folder">{{ t()('picker.manageHint') }}</span>
            </span>
          </button>
        </div>
      }
    }
  `,
  styles: `
    :host { position: relative; display: block; }
    /* In a narrow window the name keeps a few letters: the day's time goes under it. */
    .trigger {
      display: flex; flex-wrap: wrap; align-items: center; gap: 2px var(--space-xs); width: 100%; min-height: 34px; padding: 4px var(--space-sm);
      border: 1px solid var(--color-border-default); border-radius: var(--radius-control); background: var(--color-bg-surface);
      color: var(--color-text-primary); font: inherit; font-size: var(--font-size-md); cursor: pointer; text-align: left;
    }
    .trigger:focus-visible, .row:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    .caption { font-family: var(--font-mono); font-size: var(--font-size-2xs); letter-spacing: 0.17em; color: var(--color-text-muted); }
    .dot { width: 8px; height: 8px; border-radius: 50%; flex-shrink: 0; }
    .name { font-weight: 700; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-width: min(5em, 100%); }
    .today { margin-left: auto; font-family: var(--font-mono); font-size: var(--font-size-xs); color: var(--color-text-muted); white-space: nowrap; }
    .chevron { color: var(--color-icon-default); font-size: 12px; }
    .list {
      position: absolute; top: calc(100% + 4px); left: 0; right: 0; z-index: 20; padding: var(--space-2xs);
      display: flex; flex-direction: column; max-height: 320px; overflow-y: auto;
      border: 1px solid var(--color-border-default); border-radius: var(--radius-md); background: var(--color-bg-raised);
      box-shadow: 0 12px 32px rgb(0 0 0 / 35%);
    }
    .row {
      display: flex; align-items: center; gap: var(--space-xs); min-height: 40px; padding: 0 var(--space-xs);
      border: none; border-radius: var(--radius-sm); background: transparent; color: var(--color-text-primary);
      font: inherit; font-size: var(--font-size-md); cursor: pointer; text-align: left;
    }
    .row:hover { background: var(--color-bg-surface); }
    .text { display: flex; flex-direction: column; min-width: 0; flex: 1; }
    /* A path's spaces are its own: two in a row stay two. */
    .folder { font-size: var(--font-size-xs); color: var(--color-text-muted); white-space: pre; overflow: hidden; text-overflow: ellipsis; }
    .time { font-family: var(--font-mono); font-size: var(--font-size-xs); color: var(--color-text-secondary); white-space: nowrap; }
    .check { width: 14px; color: var(--color-accent-text); display: inline-flex; }
    .manage p-icon { color: var(--color-icon-default); }
    .separator { height: 1px; margin: var(--space-2xs) 0; background: var(--color-border-subtle); }
  `,
})
export class ProjectPickerComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly picker = inject(ProjectPicker);
  private readonly screen = inject(ScreenService);
  private readonly opener = inject(SettingsOpener);
  private readonly store = inject(StopwatchStore);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly injector = inject(Injector);

  protected readonly hm = formatHm;
  protected folder(project: ProjectInfo): string | null {
    return shownFolder(project, this.store.snapshot()?.home ?? '');
  }
  protected readonly colour = projectColourVar;
  protected today(project: ProjectInfo): number {
    return this.picker.todaySeconds().get(project.id) ?? project.today_seconds;
  }

  /**
   * A row said as the rest of the page says a name and its time ("Boutique: 2 h 20"), its folder
   * told after it: read from the row's texts, the name, the folder and the time ran into one another.
   */
  protected optionName(project: ProjectInfo): string {
    return labelled(this.t(), project.name, formatHm(this.today(project)));
  }

  /** Opening puts the focus on the current project, so that the arrows move in the list at once. */
  protected toggle(): void {
    const opening = !this.picker.open();
    this.picker.toggle();
    if (opening) afterNextRender(() => focusControl(this.find<HTMLElement>('.row[aria-selected="true"]')), { injector: this.injector });
  }

  /** The list closes: the focus goes back to the button that opened it. */
  protected choose(id: number): void {
    this.picker.choose(id);
    focusControl(this.find<HTMLElement>('.trigger'));
  }

  /** Back from the settings, the focus comes to the picker's button: the row is gone with the list. */
  protected manage(): void {
    this.opener.openFrom('app-project-picker .trigger');
    this.picker.collapse();
    void this.screen.openSettings(true, 'projects');
  }

  protected outside(e: PointerEvent): void {
    if (this.picker.open() && !this.host.nativeElement.contains(e.target as Node)) this.picker.collapse();
  }

  /** Keys while the list is open, from the list or its button. */
  protected key(e: KeyboardEvent): void {
    if (!this.picker.open()) return;
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      this.picker.collapse();
      focusControl(this.find<HTMLElement>('.trigger'));
      return;
    }
    const rows = [...this.host.nativeElement.querySelectorAll<HTMLButtonElement>('.row')];
    if (!rows.length) return;
    const at = rows.indexOf(document.activeElement as HTMLButtonElement);
    let next: number;
    switch (e.key) {
      case 'ArrowDown': next = at < 0 ? 0 : (at + 1) % rows.length; break;
      case 'ArrowUp': next = at < 0 ? rows.length - 1 : (at - 1 + rows.length) % rows.length; break;
      case 'Home': next = 0; break;
      case 'End': next = rows.length - 1; break;
      default: return;
    }
    e.preventDefault();
    focusControl(rows[next]);
  }

  private find<T extends Element>(selector: string): T | null {
    return this.host.nativeElement.querySelector<T>(selector);
  }
}
