import { ChangeDetectionStrategy, Component, computed, ElementRef, inject, input, signal, viewChild } from '@angular/core';
import { AlertComponent, ButtonComponent, FieldComponent, KeepFocusDirective, openerControl, Option, SegmentedComponent, SettingRowComponent, SwitchComponent, focusControl } from '../../../../ui';
import { BridgeError, toBridgeError } from '../../../bridge/bridge-error';
import { PendroApi } from '../../../bridge/pendro-api';
import { errorText, LanguageService } from '../../../i18n';
import { Updater } from '../../../services/updater';
import { takeEscapeFirst } from '../../day/escape';
import { checkReport, EMPTY_REPORT, MESSAGE_LIMIT, ReportForm, reportDraft, reportFailureText, TITLE_LIMIT } from './report-form';

type Status = 'editing' | 'sending' | 'sent';

/** The modal form that sends a problem or an idea to the maker's issue service. */
@Component({
  selector: 'app-report-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent, ButtonComponent, FieldComponent, KeepFocusDirective, SegmentedComponent, SettingRowComponent, SwitchComponent],
  template: `
    <dialog #dialog pKeepFocus aria-labelledby="report-title" (cancel)="$event.preventDefault()">
      <h2 id="report-title">{{ t()('about.report.title') }}</h2>
      @if (status() === 'sent') {
        <p-alert kind="info">{{ t()('about.report.sent') }}</p-alert>
        <div class="buttons">
          <p-button variant="secondary" size="sm" (pressed)="again()">{{ t()('about.report.another') }}</p-button>
          <p-button variant="primary" size="sm" (pressed)="close()">{{ t()('about.report.close') }}</p-button>
        </div>
      } @else {
        <form (submit)="$event.preventDefault(); send()">
          <p-segmented [options]="kinds()" [value]="form().kind" [label]="t()('about.report.kind')" [disabled]="sending()"
                       (chosen)="patch({ kind: $event })" />
          <p-field [label]="t()('about.report.field.title')" [placeholder]="t()('about.report.titlePlaceholder.' + form().kind)"
                   [maxlength]="titleLimit" [value]="form().title" [disabled]="sending()" [error]="shown(checks().title)"
                   (valueChange)="patch({ title: $event })" />
          <p-field [label]="t()('about.report.message.' + form().kind)" [rows]="5" [maxlength]="messageLimit" [value]="form().message"
                   [disabled]="sending()" [error]="shown(checks().message)" (valueChange)="patch({ message: $event })" />
          <p-field type="email" [label]="t()('about.report.field.email')" [hint]="t()('about.report.emailHint')" [value]="form().email"
                   [disabled]="sending()" [error]="shown(checks().email)" (valueChange)="patch({ email: $event })" />
          <p-setting-row labelId="report-system" [title]="t()('about.report.system.title')"
                         [hint]="lang.fill(t()('about.report.system.hint'), { version: updater.currentVersion(), os: os() })">
            <p-switch [checked]="form().includeSystem" labelledby="report-system" [disabled]="sending()" (toggled)="patch({ includeSystem: $event })" />
          </p-setting-row>
          @if (error(); as e) {
            <p-alert [actionLabel]="e.code === 'report_no_key' ? t()('about.report.noKeyAction') : null" (action)="openIssues()">{{ failure() }}</p-alert>
          }
          @if (linkError(); as e) { <p-alert>{{ errorOf(e) }}</p-alert> }
          <div class="buttons">
            <p-button variant="secondary" size="sm" [disabled]="sending()" (pressed)="close()">{{ t()('about.report.cancel') }}</p-button>
            <button type="submit" class="send" [disabled]="sending()">{{ t()(sending() ? 'about.report.sending' : 'about.report.send') }}</button>
          </div>
        </form>
      }
    </dialog>
  `,
  styles: `
    dialog {
      width: min(440px, calc(100vw - 32px)); box-sizing: border-box; border: 1px solid var(--color-border-default);
      border-radius: var(--radius-lg); background: var(--color-bg-popover); color: var(--color-text-primary); padding: var(--space-md);
    }
    dialog::backdrop { background: rgb(0 0 0 / 45%); }
    h2 { margin: 0 0 var(--space-sm); font-size: var(--font-size-lg); }
    form { display: flex; flex-direction: column; gap: var(--space-sm); }
    .buttons { display: flex; justify-content: flex-end; gap: var(--space-xs); margin-top: var(--space-xs); }
    .send {
      border: 0; border-radius: var(--radius-control); background: var(--color-accent-fill); color: var(--color-text-on-accent);
      font: inherit; font-weight: 700; padding: 6px 14px; cursor: pointer;
    }
    .send:disabled { opacity: .6; cursor: default; }
  `,
})
export class ReportDialogComponent {
  readonly os = input('…');

  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly updater = inject(Updater);
  private readonly api = inject(PendroApi);
  private readonly dialog = viewChild.required<ElementRef<HTMLDialogElement>>('dialog');
  protected readonly titleLimit = TITLE_LIMIT;
  protected readonly messageLimit = MESSAGE_LIMIT;

  protected readonly form = signal<ReportForm>(EMPTY_REPORT);
  protected readonly status = signal<Status>('editing');
  private readonly attempted = signal(false);
  protected readonly error = signal<BridgeError | null>(null);
  protected readonly linkError = signal<BridgeError | null>(null);
  private returnFocus: HTMLElement | null = null;

  constructor() {
    // Taken before the settings screen sees it, even when the focus left the dialog while sending.
    takeEscapeFirst(() => {
      if (!this.dialog().nativeElement.open) return false;
      if (!this.sending()) this.close();
      return true;
    });
  }

  protected readonly sending = computed(() => this.status() === 'sending');
  protected readonly checks = computed(() => checkReport(this.form()));
  protected readonly failure = computed(() => {
    const e = this.error();
    return e ? reportFailureText(e, this.t()) : '';
  });
  protected readonly kinds = computed<Option<'bug' | 'idea'>[]>(() => [
    { value: 'bug', label: this.t()('about.report.kind.bug') },
    { value: 'idea', label: this.t()('about.report.kind.idea') },
  ]);

  show(): void {
    const dialog = this.dialog().nativeElement;
    if (dialog.open) return;
    this.returnFocus = openerControl();
    dialog.showModal();
    focusControl(dialog.querySelector<HTMLElement>('textarea, input, button'));
  }

  close(): void {
    const dialog = this.dialog().nativeElement;
    if (dialog.open) dialog.close();
    // A failure belongs to the send it answered: opened again, the dialog shows the form alone.
    this.error.set(null);
    this.linkError.set(null);
    if (this.status() === 'sent') this.again();
    focusControl(this.returnFocus);
    this.returnFocus = null;
  }

  async send(): Promise<void> {
    if (this.sending()) return;
    this.attempted.set(true);
    this.error.set(null);
    const checks = this.checks();
    if (checks.title || checks.message || checks.email) return;
    this.status.set('sending');
    try {
      await this.api.sendReport(reportDraft(this.form(), this.updater.currentVersion()));
      this.status.set('sent');
    } catch (e) {
      this.error.set(toBridgeError(e));
      this.status.set('editing');
    }
  }

  again(): void {
    this.form.update((f) => ({ ...EMPTY_REPORT, kind: f.kind, includeSystem: f.includeSystem }));
    this.attempted.set(false);
    this.error.set(null);
    this.status.set('editing');
  }

  protected patch(change: Partial<ReportForm>): void {
    this.form.update((f) => ({ ...f, ...change }));
  }

  protected shown(key: string | null): string | null {
    return this.attempted() && key ? this.t()(key) : null;
  }


  protected async openIssues(): Promise<void> {
    this.linkError.set(null);
    try {
      await this.api.openLink('issues');
    } catch (e) {
      this.linkError.set(toBridgeError(e));
    }
  }

  protected errorOf(error: BridgeError): string {
    return errorText(error, this.t());
  }
}
