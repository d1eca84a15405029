import { ChangeDetectionStrategy, Component, DestroyRef, inject, input, signal } from '@angular/core';
import { toBridgeError } from '../../app/bridge/bridge-error';
import { PendroApi } from '../../app/bridge/pendro-api';
import { errorText, LanguageService } from '../../app/i18n';
import { IconComponent } from '../icon/icon.component';

const DONE_MS = 1200;
/** A refused copy says why for longer than a copy takes to be seen done. */
const FAILED_MS = 4000;

@Component({
  selector: 'p-copy',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { '[class.bare]': 'bare()' },
  template: `
    <button type="button" [attr.title]="failed() ?? label()" [attr.aria-label]="label()" (click)="copy()">
      <span class="content"><ng-content /></span>
      <p-icon class="mark" [class.done]="done()" [class.failed]="failed() !== null" [name]="done() ? 'check' : failed() !== null ? 'alert' : 'copy'" />
    </button>
    <!-- A live region, not an alert: it stands empty in every chip, and an empty alert reads as a refusal shown. -->
    <span class="sr-only" aria-live="assertive" aria-atomic="true">{{ failed() ?? '' }}</span>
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
    .mark.failed { opacity: 1; color: var(--color-text-danger); }
  `,
})
export class CopyComponent {
  private readonly api = inject(PendroApi);
  private readonly t = inject(LanguageService).t;

  readonly value = input.required<string>();
  readonly label = input.required<string>();
  readonly bare = input(false);

  protected readonly done = signal(false);
  /** Why the last copy was refused, shown on the mark's place and spoken, for a while. */
  protected readonly failed = signal<string | null>(null);
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor() {
    inject(DestroyRef).onDestroy(() => this.clearTimer());
  }

  protected async copy(): Promise<void> {
    this.clearTimer();
    this.failed.set(null);
    try {
      await this.api.copyText(this.value());
    } catch (e) {
      const error = toBridgeError(e);
      // The code's own text speaks of the day's summary: a chip copies a figure.
      this.show(false, error.code === 'copy_failed' ? this.t()('copy.failed') : errorText(error, this.t()), FAILED_MS);
      return;
    }
    this.show(true, null, DONE_MS);
  }

  /** Shows the copy done or refused, until a while has passed. */
  private show(done: boolean, failed: string | null, ms: number): void {
    this.clearTimer();
    this.done.set(done);
    this.failed.set(failed);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.done.set(false);
      this.failed.set(null);
    }, ms);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
