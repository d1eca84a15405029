import { ChangeDetectionStrategy, Component, effect, inject, signal, untracked, viewChild } from '@angular/core';
import { AlertComponent, ButtonComponent, PopDirective, SectionTitleComponent, SettingRowComponent } from '../../../../ui';
import { BridgeError, toBridgeError } from '../../../bridge/bridge-error';
import { PendroApi } from '../../../bridge/pendro-api';
import { errorText, LanguageService } from '../../../i18n';
import { Updater } from '../../../services/updater';
import { TAB_STYLES } from '../shared/tab-styles';
import { ReportDialogComponent } from './report-dialog.component';

@Component({
  selector: 'app-about-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent, ButtonComponent, PopDirective, ReportDialogComponent, SectionTitleComponent, SettingRowComponent],
  template: `
    <section class="card" [pPop]="0" aria-labelledby="about-version">
      <span class="title" id="about-version">{{ lang.fill(t()('updates.version'), { version: updater.currentVersion() }) }}</span>
      <span class="muted">{{ t()('about.tagline') }}</span>
      <span class="mono os">{{ os() }}</span>
    </section>

    <section [pPop]="1">
      <p-section-title [title]="t()('about.links')" />
      <p-setting-row labelId="about-repo" [title]="t()('about.repo.title')" [hint]="t()('about.repo.hint')">
        <p-button variant="secondary" size="sm" icon="external-link" (pressed)="open('repository')">{{ t()('about.open') }}</p-button>
      </p-setting-row>
      <p-setting-row labelId="about-licences" [title]="t()('about.licences.title')" [hint]="t()('about.licences.hint')">
        <p-button variant="secondary" size="sm" icon="file-text" (pressed)="toggleNotice()">{{ t()(noticeShown() ? 'about.licences.hide' : 'about.licences.show') }}</p-button>
      </p-setting-row>
      @if (noticeShown()) {
        @if (noticeError(); as e) {
          <p-alert>{{ errorOf(e) }}</p-alert>
        } @else {
          <pre class="notice" tabindex="0" [attr.aria-label]="t()('about.licences.title')">{{ notice() ?? '…' }}</pre>
        }
      }
      @if (linkError(); as e) {
        <p-alert [actionLabel]="t()('settings.dismiss')" (action)="linkError.set(null)">{{ errorOf(e) }}</p-alert>
      }
    </section>

    <section [pPop]="2">
      <p-section-title [title]="t()('about.report.title')" />
      <p-setting-row labelId="about-report" [title]="t()('about.report.open')" [hint]="t()('about.report.hint')">
        <p-button variant="secondary" size="sm" icon="send" (pressed)="report().show()">{{ t()('about.report.openButton') }}</p-button>
      </p-setting-row>
    </section>

    <app-report-dialog [os]="os()" />
  `,
  styles: [
    TAB_STYLES,
    `
    .os { font-size: var(--font-size-xs); color: var(--color-text-secondary); }
    .notice {
      max-height: 220px; overflow: auto; margin: 0; padding: var(--space-xs); border-radius: var(--radius-md); background: var(--color-bg-sunken);
      font-family: var(--font-mono); font-size: var(--font-size-2xs); white-space: pre-wrap;
    }
  `,
  ],
})
export class AboutTabComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly updater = inject(Updater);
  private readonly api = inject(PendroApi);
  protected readonly report = viewChild.required(ReportDialogComponent);

  protected readonly os = signal('…');
  protected readonly notice = signal<string | null>(null);
  protected readonly noticeShown = signal(false);
  protected readonly linkError = signal<BridgeError | null>(null);
  /** Why the licences could not be read: said in their place, and asked again at the next press. */
  protected readonly noticeError = signal<BridgeError | null>(null);
  /** The language the shown licences were asked in: Pendro's words in them follow the page's. */
  private noticeAskedIn: string | null = null;

  constructor() {
    effect(() => {
      const language = this.lang.language();
      if (this.noticeShown()) untracked(() => this.askNotice(language));
    });
    this.api.systemInfo().then(
      (info) => this.os.set(info.os),
      () => this.os.set('?'),
    );
  }

  protected async open(target: 'repository' | 'issues'): Promise<void> {
    this.linkError.set(null);
    try {
      await this.api.openLink(target);
    } catch (e) {
      this.linkError.set(toBridgeError(e));
    }
  }

  protected toggleNotice(): void {
    this.noticeShown.update((shown) => !shown);
  }

  private askNotice(language: string): void {
    if (this.noticeAskedIn === language) return;
    this.noticeAskedIn = language;
    this.notice.set(null);
    this.noticeError.set(null);
    this.api.noticeText(language).then(
      (text) => {
        if (this.noticeAskedIn === language) this.notice.set(text);
      },
      (e: unknown) => {
        if (this.noticeAskedIn !== language) return;
        this.noticeError.set(toBridgeError(e));
        this.noticeAskedIn = null;
      },
    );
  }

  protected errorOf(error: BridgeError): string {
    return errorText(error, this.t());
  }
}
