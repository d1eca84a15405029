import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { IconComponent } from '../icon/icon.component';

@Component({
  selector: 'p-quick-resume',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  template: `
    <button type="button" [attr.title]="tooltip()" (click)="resumed.emit()">
      <p-icon class="filled play" name="play" />
      <span class="name">{{ name() }}</span>
      @if (details(); as text) { <span class="details">{{ text }}</span> }
    </button>
  `,
  styles: `
    :host { display: flex; min-width: 0; }
    button {
      display: flex; align-items: center; gap: var(--space-xs); width: 100%; min-width: 0; min-height: 36px;
      padding: 0 var(--space-sm); border: 1px solid var(--color-border-default); border-radius: var(--radius-control);
      background: var(--color-bg-surface); color: var(--color-text-primary); font: inherit; font-size: var(--font-size-md);
      cursor: pointer; text-align: left; transition: border-color var(--transition-fast);
    }
    button:hover { border-color: var(--color-accent-text); }
    button:focus-visible { outline: none; box-shadow: var(--focus-ring); }
    .play { color: var(--color-accent-text); font-size: 12px; }
    .name { font-weight: 700; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; min-width: 0; }
    .details {
      margin-left: auto; flex-shrink: 1; min-width: 0; font-family: var(--font-mono); font-size: var(--font-size-xs);
      color: var(--color-text-muted); white-space: nowrap; overflow: hidden; text-overflow: ellipsis;
    }
  `,
})
export class QuickResumeComponent {
  readonly name = input.required<string>();
  readonly id = input<string | null>(null);
  readonly subtask = input<string | null>(null);
  readonly resumed = output<void>();

  protected readonly details = computed(() => [this.id(), this.subtask()].filter((p) => !!p).join(' · '));
  protected readonly tooltip = computed(() => (this.details() ? `${this.name()} · ${this.details()}` : this.name()));
}
