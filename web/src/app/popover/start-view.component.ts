import {
  afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, effect, ElementRef, inject, Injector, input,
  signal, untracked, viewChild,
} from '@angular/core';
import {
  ButtonComponent, ChipComponent, FieldComponent, IconComponent, QuickResumeComponent, RecentPillComponent,
  ScrollFadeDirective, SectionTitleComponent,
} from '../../ui';
import type { Lot } from '../bridge/wire';
import {
  choiceNames, formatClock, formatMinutes, formatTimeOfDay, localDateOf, lotTitle, recentParents, recentResumes,
  subtaskPick, timeOnDay,
} from '../format';
import { errorText, LanguageService } from '../i18n';
import { checkStartForm, EMPTY_START_FORM, ErrorField, errorField, StartFormField } from '../stores/start-form';
import { StopwatchStore } from '../stores/stopwatch-store';
import { browserMotion } from '../services/motion';

const CHOICES_DELAY_MS = 300;
const QUICK_END_MINUTES = [30, 60, 120];

interface QuickEnd {
  minutes: number;
  label: string;
  end: string | null;
}

@Component({
  selector: 'app-start-view',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ButtonComponent, ChipComponent, FieldComponent, IconComponent, QuickResumeComponent, RecentPillComponent,
    ScrollFadeDirective, SectionTitleComponent,
  ],
  templateUrl: './start-view.component.html',
  styleUrl: './start-view.component.css',
})
export class StartViewComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly store = inject(StopwatchStore);

  readonly mode = input<'start' | 'switch'>('start');

  private readonly subtaskName = viewChild<FieldComponent>('subtaskName');

  protected readonly form = this.store.form;
  protected readonly check = computed(() => checkStartForm(this.form(), this.store.nowSeconds()));
  protected readonly otherMode = signal(false);
  private readonly remembered = signal<{ minutes: number; until: string } | null>(null);
  protected readonly moreResumes = signal(false);

  protected readonly chips = computed(() => choiceNames(this.store.choices()).filter((name) => name !== ''));
  protected readonly pick = computed(() => {
    const form = this.form();
    return subtaskPick(form.parentId, form.subtask, this.otherMode(), this.store.choices().main, this.chips());
  });
  protected readonly recents = computed(() => {
    const snap = this.store.snapshot();
    return snap ? recentParents(snap.recent, 3, snap.pinned) : [];
  });
  protected readonly resumes = computed(() => {
    const snap = this.store.snapshot();
    return snap ? recentResumes(snap.recent, 3) : [];
  });
  protected readonly current = computed(() => {
    const status = this.store.snapshot()?.status;
    return this.mode() === 'switch' && status && status.state !== 'idle' ? status.lot : null;
  });
  protected readonly nowText = computed(() => formatTimeOfDay(this.store.nowSeconds()));
  /**
   * The Start field shows the clock's minute until the user edits it; from then on, what they
   * typed, even nothing (an empty start is now, which its placeholder shows). Were the minute put
   * back as soon as the field is emptied, the next keystrokes would land after it ("11:1406:30").
   */
  private readonly timeEdited = signal(false);
  protected readonly timeShown = computed(() => (this.timeEdited() ? this.form().time : this.form().time || this.nowText()));
  /**
   * A start kept from before (typed, then the settings opened and closed) is no longer the clock's
   * minute: the help says "current time" only while the form holds no start of its own.
   */
  protected readonly timeHelp = computed(() => (this.form().time.trim() === '' ? 'start.time.help' : 'start.time.helpTyped'));
  protected readonly quickEnds = computed<QuickEnd[]>(() => {
    const now = this.store.nowSeconds();
    const today = localDateOf(now * 1000);
    return QUICK_END_MINUTES.map((minutes) => {
      const at = now + minutes * 60;
      return { minutes, label: formatMinutes(minutes), end: localDateOf(at * 1000) === today ? formatTimeOfDay(at) : null };
    });
  });
  protected readonly timerInfo = computed(() => {
    const until = this.form().until;
    const now = this.store.nowSeconds();
    if (until.trim() === '' || this.check() !== 'ok') return null;
    const at = timeOnDay(until, now * 1000);
    if (at === null || at <= now) return null;
    return { time: formatTimeOfDay(at), delta: formatMinutes(Math.max(1, Math.ceil((at - now) / 60))) };
  });
  protected readonly target = computed(() => {
    const form = this.form();
    const parent = form.parentName.trim() || form.parentId.trim();
    const subtask = this.pick().subtask;
    return subtask ? `${parent}  ›  ${subtask}` : parent;
  });
  protected readonly submitLabel = computed(() => {
    const info = this.timerInfo();
    if (this.mode() === 'switch') {
      return info ? this.lang.fill(this.t()('switch.submitUntil'), { time: info.time }) : this.t()('switch.submit');
    }
    return info ? this.lang.fill(this.t()('start.launchUntil'), { time: info.time }) : this.t()('start.launch');
  });
  protected readonly cannotSubmit = computed(() => this.check() !== 'ok' || this.store.busy());

  /** This form's refusal, when it belongs under one of its fields. */
  private readonly storeFieldError = computed(() => {
    const error = this.store.refusalFor(this.mode());
    if (!error) return null;
    const field = errorField(error.code, this.form());
    return field ? { field, text: errorText(error, this.t()) } : null;
  });

  private loadTimer: ReturnType<typeof setTimeout> | null = null;
  private lastParent: string | null | undefined = undefined;

  constructor() {
    // The form is the store's, kept for this action and this lot only; opened for another, or
    // with the lot changed under it, it begins from now.
    effect(() => {
      const mode = this.mode();
      this.store.lotChanges();
      untracked(() => this.store.openForm(mode));
    });
    // A form emptied (started, cancelled, the lot changed) begins again at the clock's minute,
    // with no subtask being typed and no quick end chosen.
    effect(() => {
      if (this.form() !== EMPTY_START_FORM) return;
      untracked(() => {
        this.timeEdited.set(false);
        this.otherMode.set(false);
        this.remembered.set(null);
      });
    });
    effect(() => {
      const parent = this.form().parentId.trim() || null;
      untracked(() => this.parentChanged(parent));
    });
    // A refusal told under a field is brought into view: pressed from the Start field at the
    // pane's foot, with larger text, its words would otherwise lie below the fold, unread.
    const host = inject<ElementRef<HTMLElement>>(ElementRef).nativeElement;
    const injector = inject(Injector);
    effect(() => {
      const refused = this.storeFieldError();
      if (!refused) return;
      afterNextRender(() => {
        const line = [...host.querySelectorAll<HTMLElement>('p-field .line.error')].find((el) => el.textContent?.trim() === refused.text);
        line?.scrollIntoView?.({ block: 'nearest', behavior: browserMotion.reduced() ? 'auto' : 'smooth' });
      }, { injector });
    });
    inject(DestroyRef).onDestroy(() => this.cancelLoad());
  }

  protected fieldError(field: ErrorField): string | null {
    const fromStore = this.storeFieldError();
    if (fromStore?.field === field) return fromStore.text;
    const check = this.check();
    if (field === 'time' && check === 'bad-time') return this.t()('start.time.badFormat');
    if (field === 'until' && check === 'bad-until') return this.t()('start.time.badFormat');
    // A typed end is read on today: one past midnight has passed today, and is no time still to come.
    if (field === 'until' && check === 'until-past') return this.lang.fill(this.t()('start.until.past'), { now: this.nowText() });
    return null;
  }

  protected set(field: StartFormField, value: string): void {
    if (field === 'time') this.timeEdited.set(true);
    this.store.setFormField(field, value);
  }

  protected pickRecent(id: string, name: string): void {
    this.set('parentId', id);
    this.set('parentName', name);
  }

  protected pickChip(name: string): void {
    this.otherMode.set(false);
    this.set('subtask', name);
  }

  protected pickOther(): void {
    this.otherMode.set(true);
    this.set('subtask', '');
    this.subtaskName()?.focus();
  }

  protected quickEndMarked(q: QuickEnd): boolean {
    const until = this.form().until;
    if (until.trim() === '') return false;
    const r = this.remembered();
    return (r !== null && r.minutes === q.minutes && r.until === until) || q.end === until;
  }

  protected pickQuickEnd(q: QuickEnd): void {
    if (this.quickEndMarked(q)) {
      this.set('until', '');
      this.remembered.set(null);
      return;
    }
    if (q.end === null) return;
    this.remembered.set({ minutes: q.minutes, until: q.end });
    this.set('until', q.end);
  }

  protected launch(lot: Lot): void {
    void this.store.launchRecent(lot);
  }

  submit(): void {
    if (this.cannotSubmit()) return;
    void (this.mode() === 'switch' ? this.store.switchLot() : this.store.start());
  }

  protected readonly lotTitle = lotTitle;
  protected readonly clock = formatClock;

  private parentChanged(parent: string | null): void {
    if (this.lastParent === parent) return;
    const first = this.lastParent === undefined;
    this.lastParent = parent;
    if (!first && parent !== this.store.choicesParent) this.store.resetChoices();
    this.cancelLoad();
    this.loadTimer = setTimeout(() => {
      this.loadTimer = null;
      void this.store.loadChoices(parent);
    }, CHOICES_DELAY_MS);
  }

  private cancelLoad(): void {
    if (this.loadTimer !== null) clearTimeout(this.loadTimer);
    this.loadTimer = null;
  }
}
