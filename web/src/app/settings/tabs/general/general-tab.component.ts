import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';
import {
  ButtonComponent, Option, PopDirective, SectionTitleComponent, SegmentedComponent, SettingRowComponent, StepperComponent,
  SwitchComponent,
} from '../../../../ui';
import { BridgeError, toBridgeError } from '../../../bridge/bridge-error';
import { PendroApi } from '../../../bridge/pendro-api';
import type { SettingsSnapshot } from '../../../bridge/wire';
import { chooseRestMode, localDateOf, readRestPattern, RestMode, toggleRestDay, toggleWorkDay, weekdayLabels } from '../../../format';
import { errorText, Language, LanguageService } from '../../../i18n';
import { SettingsStore } from '../../stores';
import { IntoViewDirective } from '../shared/into-view.directive';
import { TAB_STYLES } from '../shared/tab-styles';
import { generalChoices } from './general-choices';
import { restHint } from './rest-hint';

type BooleanKey = 'auto_close_days' | 'timer_ring' | 'launch_at_login' | 'project_prompt' | 'menu_title_show';

@Component({
  selector: 'app-general-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ButtonComponent, IntoViewDirective, PopDirective, SectionTitleComponent, SegmentedComponent, SettingRowComponent, StepperComponent, SwitchComponent,
  ],
  template: `
    <section [pPop]="0">
      <p-section-title [title]="t()('settings.general.journey')" />
      <p-setting-row labelId="g-goal" [title]="t()('settings.general.goal.title')" [hint]="t()('settings.general.goal.hint')">
        <p-stepper [options]="choices().goal" [value]="String(snapshot().daily_goal_minutes)" labelledby="g-goal" [disabled]="locked()"
                   [lessLabel]="t()('stepper.less')" [moreLabel]="t()('stepper.more')" (chosen)="write('daily_goal_minutes', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-days" [title]="t()('settings.general.days.title')" [hint]="t()('settings.general.days.hint')">
        <div class="days" role="group" aria-labelledby="g-days">
          @for (day of weekdays(); track day.day) {
            <button type="button" class="day" [attr.aria-pressed]="snapshot().work_days.includes(day.day)" [attr.title]="day.name"
                    [attr.aria-label]="day.name" [disabled]="locked()" (click)="toggleDay(day.day)">{{ day.initial }}</button>
          }
        </div>
      </p-setting-row>
      <p-setting-row labelId="g-rest" [title]="t()('settings.general.rest.title')" [hint]="restHint()">
        <p-segmented [options]="restModes()" [value]="rest().mode" labelledby="g-rest" [disabled]="locked()" (chosen)="chooseRest($event)" />
      </p-setting-row>
      @if (rest().mode !== 'weekly') {
        <div class="days end" role="group" [attr.aria-label]="t()('settings.general.rest.days')">
          @for (day of weekdays(); track day.day) {
            <button type="button" class="day" [attr.aria-pressed]="(rest().days ?? []).includes(day.day)" [attr.title]="day.name"
                    [attr.aria-label]="day.name" [disabled]="locked()" (click)="toggleRest(day.day)">{{ day.initial }}</button>
          }
        </div>
      }
      <p-setting-row labelId="g-reminder" [title]="t()('settings.general.reminder.title')" [hint]="t()('settings.general.reminder.hint')">
        <p-stepper [options]="choices().reminder" [value]="snapshot().close_reminder ?? ''" labelledby="g-reminder" [disabled]="locked()"
                   [lessLabel]="t()('stepper.less')" [moreLabel]="t()('stepper.more')" (chosen)="write('close_reminder', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-rounding" [title]="t()('settings.general.rounding.title')" [hint]="t()('settings.general.rounding.hint')">
        <p-stepper [options]="choices().rounding" [value]="String(snapshot().rounding_minutes)" labelledby="g-rounding" [disabled]="locked()"
                   [lessLabel]="t()('stepper.less')" [moreLabel]="t()('stepper.more')" (chosen)="write('rounding_minutes', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-autoclose" [title]="t()('settings.general.autoClose.title')" [hint]="t()('settings.general.autoClose.hint')">
        <p-switch [checked]="snapshot().auto_close_days" labelledby="g-autoclose" [disabled]="locked()" (toggled)="flip('auto_close_days', $event)" />
      </p-setting-row>
    </section>

    <section [pPop]="1">
      <p-section-title [title]="t()('settings.general.notifications')" />
      <p-setting-row labelId="g-absence" [title]="t()('settings.general.absence.title')" [hint]="t()('settings.general.absence.hint')">
        <p-stepper [options]="choices().absence" [value]="String(snapshot().absence_minutes)" labelledby="g-absence" [disabled]="locked()"
                   [lessLabel]="t()('stepper.less')" [moreLabel]="t()('stepper.more')" (chosen)="write('absence_minutes', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-forgotten" [title]="t()('settings.general.forgotten.title')" [hint]="t()('settings.general.forgotten.hint')">
        <p-stepper [options]="choices().forgotten" [value]="String(snapshot().forgotten_lot_minutes)" labelledby="g-forgotten" [disabled]="locked()"
                   [lessLabel]="t()('stepper.less')" [moreLabel]="t()('stepper.more')" (chosen)="write('forgotten_lot_minutes', $event)" />
      </p-setting-row>
    </section>

    <section [pPop]="2">
      <p-section-title [title]="t()('settings.general.timer')" />
      <p-setting-row labelId="g-ring" [title]="t()('settings.general.ring.title')" [hint]="t()('settings.general.ring.hint')">
        <p-switch [checked]="snapshot().timer_ring" labelledby="g-ring" [disabled]="locked()" (toggled)="flip('timer_ring', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-sound" [title]="t()('settings.general.sound.title')" [hint]="t()('settings.general.sound.hint')">
        <p-stepper [options]="choices().sound" [value]="snapshot().timer_sound" labelledby="g-sound" [disabled]="locked()"
                   [lessLabel]="t()('stepper.less')" [moreLabel]="t()('stepper.more')" (chosen)="write('timer_sound', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-timer-reminder" [title]="t()('settings.general.timerReminder.title')" [hint]="t()('settings.general.timerReminder.hint')">
        <p-stepper [options]="choices().timerReminder" [value]="String(snapshot().timer_reminder_minutes)" labelledby="g-timer-reminder"
                   [disabled]="locked()" [lessLabel]="t()('stepper.less')" [moreLabel]="t()('stepper.more')"
                   (chosen)="write('timer_reminder_minutes', $event)" />
      </p-setting-row>
    </section>

    <section [pPop]="3">
      <p-section-title [title]="t()('settings.general.system')" />
      <p-setting-row labelId="g-launch" [title]="t()('settings.general.launch.title')" [hint]="t()('settings.general.launch.hint')">
        <p-switch [checked]="snapshot().launch_at_login" labelledby="g-launch" [disabled]="locked()" (toggled)="flip('launch_at_login', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-prompt" [title]="t()('settings.general.projectPrompt.title')" [hint]="t()('settings.general.projectPrompt.hint')">
        <p-switch [checked]="snapshot().project_prompt" labelledby="g-prompt" [disabled]="locked()" (toggled)="flip('project_prompt', $event)" />
      </p-setting-row>
      <p-setting-row labelId="g-menu" [title]="t()('settings.general.menuTitle.title')" [hint]="t()('settings.general.menuTitle.hint')">
        <p-switch [checked]="snapshot().menu_title_show" labelledby="g-menu" [disabled]="locked()" (toggled)="flip('menu_title_show', $event)" />
      </p-setting-row>
      @if (snapshot().menu_title_show) {
        <p-setting-row labelId="g-format" [title]="t()('settings.general.format.title')" [hint]="t()('settings.general.format.hint')">
          <p-segmented [options]="formats()" [value]="snapshot().menu_title_seconds ? 'true' : 'false'" labelledby="g-format" [disabled]="locked()"
                       (chosen)="store.set('menu_title_seconds', $event === 'true')" />
        </p-setting-row>
      }
      <p-setting-row labelId="g-language" [title]="t()('settings.general.language.title')" [hint]="t()('settings.general.language.hint')">
        <p-segmented [options]="languages()" [value]="lang.language()" labelledby="g-language" (chosen)="lang.set($event)" />
      </p-setting-row>
      <p-setting-row labelId="g-database" [title]="t()('settings.general.database.title')" [hint]="t()('settings.general.database.hint')">
        <p-button variant="secondary" size="sm" icon="folder" (pressed)="revealDatabase()">{{ t()('settings.general.database.open') }}</p-button>
      </p-setting-row>
      @if (databasePath(); as path) { <div class="mono path" pIntoView>{{ path }}</div> }
      @if (databaseError(); as error) {
        <div class="muted" role="alert" pIntoView>
          {{ databaseErrorText(error) }}
          @if (databaseErrorPath(error); as path) { <span class="at">{{ lang.fill(t()('settings.general.database.at'), { path }) }}</span> }
        </div>
      }
    </section>
  `,
  styles: [
    TAB_STYLES,
    `
    section { display: flex; flex-direction: column; }
    /* The file's place, to be copied: on a line of its own, cut anywhere rather than overflow. */
    .at { display: block; user-select: text; overflow-wrap: anywhere; }
    .days { display: flex; gap: 4px; }
    .days.end { justify-content: flex-end; padding-bottom: var(--space-xs); }
    .day {
      width: 26px; height: 26px; border-radius: var(--radius-sm); border: 1px solid var(--color-border-default);
      background: transparent; color: var(--color-text-secondary); font: inherit; font-size: var(--font-size-xs); font-weight: 700; cursor: pointer;
    }
    .day[aria-pressed="true"] { background: var(--color-accent-fill); border-color: var(--color-accent-fill); color: var(--color-text-on-accent); }
    .day:disabled { opacity: .5; cursor: default; }
  `,
  ],
})
export class GeneralTabComponent {
  readonly snapshot = input.required<SettingsSnapshot>();

  protected readonly store = inject(SettingsStore);
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  private readonly api = inject(PendroApi);
  protected readonly String = String;

  protected readonly databasePath = signal<string | null>(null);
  protected readonly databaseError = signal<BridgeError | null>(null);

  protected readonly locked = this.store.stale;
  protected readonly choices = computed(() => generalChoices(this.snapshot(), this.lang.language(), this.t()));
  protected readonly weekdays = computed(() => weekdayLabels(this.lang.language()));
  protected readonly rest = computed(() => readRestPattern(this.snapshot().rest_pattern));
  protected readonly restHint = computed(() =>
    restHint(this.snapshot().rest_pattern, localDateOf(Date.now()), this.lang.language(), this.t()),
  );
  protected readonly restModes = computed<Option<RestMode>[]>(() =>
    (['weekly', 'even', 'odd'] as const).map((value) => ({ value, label: this.t()(`settings.general.rest.${value}`) })),
  );
  protected readonly formats = computed<Option<string>[]>(() => [
    { value: 'false', label: this.t()('settings.general.format.short') },
    { value: 'true', label: this.t()('settings.general.format.long') },
  ]);
  protected readonly languages = computed<Option<Language>[]>(() => [
    { value: 'fr', label: this.t()('settings.general.language.fr') },
    { value: 'en', label: this.t()('settings.general.language.en') },
  ]);

  protected write(key: string, value: string): void {
    void this.store.setValue(key, value);
  }

  protected flip(key: BooleanKey, on: boolean): void {
    void this.store.set(key, on);
  }

  protected toggleDay(day: number): void {
    this.write('work_days', toggleWorkDay(this.snapshot().work_days, day));
  }

  protected chooseRest(mode: RestMode): void {
    this.write('rest_pattern', chooseRestMode(this.snapshot().rest_pattern, mode));
  }

  protected toggleRest(day: number): void {
    this.write('rest_pattern', toggleRestDay(this.snapshot().rest_pattern, day));
  }

  protected async revealDatabase(): Promise<void> {
    this.databaseError.set(null);
    try {
      this.databasePath.set(await this.api.revealDatabase());
    } catch (e) {
      this.databaseError.set(toBridgeError(e));
    }
  }

  /** Where the file is, when it exists though nothing could show it: the user may open it by hand. */
  protected databaseErrorPath(error: BridgeError): string | null {
    const path = (error as { path?: unknown }).path;
    return typeof path === 'string' && path !== '' ? path : null;
  }

  /** Why the file could not be shown, where the refusal names it (no file manager, no database yet). */
  protected databaseErrorText(error: BridgeError): string {
    return typeof (error as { reason?: unknown }).reason === 'string' ? errorText(error, this.t()) : this.t()('settings.general.database.error');
  }
}
