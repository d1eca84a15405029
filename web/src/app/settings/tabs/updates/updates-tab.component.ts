import { ChangeDetectionStrategy, Component, computed, DestroyRef, inject, signal } from '@angular/core';
import {
  BadgeComponent, ButtonComponent, IconComponent, PopDirective, SectionTitleComponent, SettingRowComponent, SwitchComponent,
} from '../../../../ui';
import { LanguageService } from '../../../i18n';
import { ScreenService } from '../../../services/screen.service';
import { STAGED_COPY, Updater } from '../../../services/updater';
import { IntoViewDirective } from '../shared/into-view.directive';
import { TAB_STYLES } from '../shared/tab-styles';
import {
  checkFailureText, companionKept, failureText, installFailureText, keptAside, logRefusal, progressOf, refusalText, retriesInstall, stagedCopyText, stateText,
  strandedFailure, transitionText, UPDATE_FEED_HOST,
} from './updates-format';

const CLOCK_MS = 30_000;

@Component({
  selector: 'app-updates-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [BadgeComponent, ButtonComponent, IconComponent, IntoViewDirective, PopDirective, SectionTitleComponent, SettingRowComponent, SwitchComponent],
  template: `
    <p class="muted" [pPop]="0">{{ t()(updater.auto() ? 'updates.lead' : 'updates.leadManual') }}</p>
    <section class="card" [pPop]="1" [attr.aria-label]="lang.fill(t()('updates.version'), { version: updater.currentVersion() })" [attr.aria-busy]="busy()">
      @switch (status().kind) {
        @case ('available') {
          <div class="row"><span class="title grow">{{ lang.fill(t()('updates.version'), { version: offered() }) }}</span><p-badge tone="accent" [text]="t()('updates.badge.new')" /></div>
          <span class="muted">{{ transition() }}</span>
          @if (notes().length) {
            <hr />
            <span class="title small">{{ lang.fill(t()('updates.notes'), { version: offered() }) }}</span>
            <ul class="notes">@for (note of notes(); track $index) { <li>{{ note }}</li> }</ul>
          }
          <!-- A copy in a staging folder is told once, below, with the way back. -->
          @if (declined(); as why) {
            <div class="problem" role="note">
              <strong>{{ t()('updates.declined.title') }}</strong>
              <span>{{ why }}</span>
            </div>
          }
          <div class="actions end">
            <p-button variant="secondary" size="sm" (pressed)="updater.dismiss()">{{ t()('updates.later') }}</p-button>
            @if (offerDeclined()) {
              <!-- Once the folder is put right, a new check brings the Install button back. -->
              <p-button variant="secondary" size="sm" (pressed)="updater.check()">{{ t()('updates.recheck') }}</p-button>
            } @else {
              <p-button variant="primary" size="sm" (pressed)="updater.install()">{{ t()('updates.install') }}</p-button>
            }
          </div>
        }
        @case ('downloading') {
          <div class="row"><span class="title grow">{{ lang.fill(t()('updates.version'), { version: offered() }) }}</span><p-badge tone="accent" [text]="t()('updates.badge.install')" /></div>
          <span class="muted">{{ t()('updates.dontQuit') }}</span>
          <div class="progress" role="progressbar" aria-valuemin="0" aria-valuemax="100" [attr.aria-valuenow]="progress().percent" [attr.aria-label]="t()('updates.downloading')">
            <span [style.width.%]="progress().percent"></span>
          </div>
          <span class="muted">{{ t()('updates.downloading') }} {{ progress().text }}</span>
        }
        @case ('ready') {
          <div class="row"><span class="title grow">{{ lang.fill(t()('updates.version'), { version: updater.currentVersion() }) }}</span><p-badge tone="accent" [text]="t()('updates.badge.relaunch')" /></div>
          <span class="muted">{{ t()('updates.relaunching') }}</span>
        }
        @default {
          <span class="title">{{ lang.fill(t()('updates.version'), { version: updater.currentVersion() }) }}</span>
          <div class="row">
            <span class="grow row state" [class.bad]="status().kind === 'error'" [class.ok]="status().kind === 'none'">
              @if (status().kind === 'error') { <p-icon name="alert" /> } @else if (status().kind === 'none') { <p-icon name="check" /> }
              {{ state() }}
            </span>
            <p-button variant="secondary" size="sm" [disabled]="status().kind === 'checking'" (pressed)="act()">{{ t()(actionKey()) }}</p-button>
          </div>
        }
      }
    </section>

    @if (errorMessage(); as message) {
      <div class="problem" role="alert" [pPop]="2">
        @if (refused()) {
          <strong>{{ t()('updates.install.title') }}</strong>
          <span>{{ message }} {{ t()('updates.install.unchanged') }}</span>
        } @else if (installFailed()) {
          <strong>{{ t()('updates.install.title') }}</strong>
          <span>{{ installFailure().text }}</span>
          @if (installFailure().command; as command) { <span class="mono path command">{{ command }}</span> }
        } @else {
          <strong>{{ t()('updates.error.title') }}</strong>
          <span>{{ checkFailure() }}</span>
        }
      </div>
    }

    @if (staged(); as staged) {
      <div class="problem" role="alert" [pPop]="2">
        <strong>{{ t()('updates.staged.title') }}</strong>
        <span>{{ staged.text }}</span>
        @if (staged.command; as command) { <span class="mono path command">{{ command }}</span> }
      </div>
    }

    @for (note of keptNotes(); track note.texts + note.paths[0]) {
      <div class="problem kept" role="note" [pPop]="2">
        <strong>{{ t()(note.texts + '.title') }}</strong>
        <span>{{ t()(note.texts + '.body') }}</span>
        @for (path of note.paths; track path) { <span class="mono path">{{ path }}</span> }
        <span class="muted">{{ note.hint }}</span>
      </div>
    }

    <section [pPop]="3">
      <p-section-title [title]="t()('updates.settings')" />
      <p-setting-row labelId="u-auto" [title]="t()('updates.auto.title')" [hint]="t()('updates.auto.hint')">
        <p-switch [checked]="updater.auto()" labelledby="u-auto" (toggled)="updater.setAuto($event)" />
      </p-setting-row>
      <p-setting-row labelId="u-whatsnew" [title]="t()('updates.whatsnew.title')" [hint]="t()('updates.whatsnew.hint')">
        <p-button variant="secondary" size="sm" (pressed)="screen.showTab('whatsnew')">{{ t()('updates.whatsnew.open') }}</p-button>
      </p-setting-row>
      <p-setting-row labelId="u-log" [title]="t()('updates.log.title')" [hint]="t()('updates.log.hint')">
        <p-button variant="secondary" size="sm" icon="file-text" (pressed)="updater.revealLog()">{{ t()('updates.log.open') }}</p-button>
      </p-setting-row>
      @if (updater.logPath(); as path) { <div class="mono path" pIntoView>{{ path }}</div> }
      @if (logRefused(); as refused) {
        <div class="muted" role="alert" pIntoView>
          {{ refused.why }}
          @if (refused.path; as path) { <span class="at">{{ lang.fill(t()('updates.log.at'), { path }) }}</span> }
        </div>
      }
    </section>
  `,
  styles: [
    TAB_STYLES,
    `
    p { margin: 0; }
    hr { border: 0; border-top: 1px solid var(--color-border-subtle); width: 100%; margin: var(--space-2xs) 0; }
    .small { font-size: var(--font-size-sm); }
    .notes { list-style: disc; padding-left: 18px; font-size: var(--font-size-sm); display: flex; flex-direction: column; gap: 2px; }
    .end { justify-content: flex-end; }
    /* The log's place, to be copied: on a line of its own, cut anywhere rather than overflow. */
    .at { display: block; user-select: text; overflow-wrap: anywhere; }
    .state { font-size: var(--font-size-sm); color: var(--color-text-secondary); }
    .state.bad { color: var(--color-text-danger); }
    .state.ok { color: var(--color-status-success); }
    .progress { height: 6px; border-radius: 3px; background: var(--color-bg-raised); overflow: hidden; }
    .progress span { display: block; height: 100%; background: var(--color-accent-fill); }
    .problem { display: flex; flex-direction: column; gap: 2px; padding: var(--space-xs) var(--space-sm); border-radius: var(--radius-md);
               border: 1px solid var(--color-status-danger); font-size: var(--font-size-sm); }
    .problem.kept { border-color: var(--color-border-subtle); }
    /* A command to copy into a terminal: selectable, cut anywhere rather than overflow. */
    .command { user-select: text; overflow-wrap: anywhere; }
  `,
  ],
})
export class UpdatesTabComponent {
  protected readonly updater = inject(Updater);
  protected readonly screen = inject(ScreenService);
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;

  private readonly now = signal(Date.now());
  protected readonly status = this.updater.status;
  protected readonly installFailed = computed(() => {
    const s = this.status();
    return s.kind === 'error' && s.phase === 'install';
  });
  protected readonly busy = computed(() => ['checking', 'downloading', 'ready'].includes(this.status().kind));
  protected readonly offered = computed(() => {
    const s = this.status();
    return s.kind === 'available' || s.kind === 'downloading' ? s.version : '';
  });
  protected readonly notes = computed(() => {
    const s = this.status();
    return s.kind === 'available' ? s.notes : [];
  });
  protected readonly transition = computed(() => transitionText(this.status(), this.updater.currentVersion(), this.lang.language(), this.t()));
  protected readonly progress = computed(() => progressOf(this.status(), this.lang.language(), this.t()));
  /** The install failed leaving the old folder away from its place: the failure tells where. */
  private readonly stranded = computed(() => {
    const s = this.status();
    return s.kind === 'error' && s.phase === 'install' && strandedFailure(s);
  });
  /** Pendro runs from a copy in a staging folder: told once, with the way back, but while the failure that left it there tells it. */
  protected readonly staged = computed(() => {
    const refusal = this.updater.stagedCopy();
    if (!refusal || this.stranded()) return null;
    // The button it names is the one the card shows now.
    const again = this.t()(this.status().kind === 'available' ? 'updates.recheck' : 'updates.search');
    return stagedCopyText(refusal, this.t(), again);
  });
  protected readonly offerDeclined = computed(() => {
    const s = this.status();
    return s.kind === 'available' && !!s.declined;
  });
  protected readonly declined = computed(() => {
    const s = this.status();
    return s.kind === 'available' && s.declined && s.declined.code !== STAGED_COPY ? refusalText(s.declined, this.t()) : null;
  });
  /** A refused install folder: its message (`failureText`) already says what to do. */
  protected readonly refused = computed(() => {
    const s = this.status();
    return s.kind === 'error' && s.refusal !== undefined;
  });
  protected readonly errorMessage = computed(() => {
    const s = this.status();
    if (s.kind !== 'error' || (s.refusal?.code === STAGED_COPY && this.updater.stagedCopy())) return null;
    return failureText(s, this.t());
  });
  protected readonly installFailure = computed(() => {
    const s = this.status();
    return s.kind === 'error' ? installFailureText(s, this.t()) : { text: '', command: null };
  });
  /**
   * One note per kind of folder kept beside the install folder, each with its own words; a kept
   * companion's per folder, since its way back names the files and the folder.
   */
  protected readonly keptNotes = computed(() => {
    const t = this.t();
    const kept = keptAside(this.updater.kept(), this.status());
    return [
      { texts: 'updates.kept', paths: kept.others, hint: t('updates.kept.hint') },
      { texts: 'updates.leftover', paths: kept.oldInstalls, hint: t('updates.leftover.hint') },
      ...kept.companions.map((folder) => ({ texts: 'updates.companionKept', ...companionKept(folder, t) })),
    ].filter((note) => note.paths.length > 0);
  });
  /** No install is offered while Pendro's install folder is not where it runs from: the next press checks again. */
  private readonly installBlocked = computed(() => this.stranded() || this.updater.stagedCopy() !== null);
  protected readonly logRefused = computed(() => {
    const error = this.updater.logError();
    return error ? logRefusal(error, this.t()) : null;
  });
  protected readonly checkFailure = computed(() => {
    const s = this.status();
    return s.kind === 'error' ? checkFailureText(s, this.updater.auto(), UPDATE_FEED_HOST, this.t()) : '';
  });
  protected readonly state = computed(() => stateText(this.status(), this.now(), { checkedAt: this.updater.checkedAt(), installFailedAt: this.updater.installFailedAt() }, this.t()));
  protected readonly actionKey = computed(() => {
    if (this.installBlocked()) return 'updates.search';
    if (retriesInstall(this.status())) return 'updates.retryInstall';
    return this.installFailed() ? 'updates.recheck' : this.status().kind === 'error' ? 'updates.retry' : 'updates.search';
  });

  constructor() {
    const timer = setInterval(() => this.now.set(Date.now()), CLOCK_MS);
    inject(DestroyRef).onDestroy(() => clearInterval(timer));
  }

  protected act(): void {
    if (retriesInstall(this.status()) && !this.installBlocked()) void this.updater.install();
    else void this.updater.check();
  }
}
