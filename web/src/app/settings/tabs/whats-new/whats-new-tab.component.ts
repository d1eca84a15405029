import { ChangeDetectionStrategy, Component, computed, effect, ElementRef, inject, signal } from '@angular/core';
import { BadgeComponent, PopDirective, SectionTitleComponent, ThemeService } from '../../../../ui';
import { parseLocalDate } from '../../../format';
import { LanguageService } from '../../../i18n';
import { Updater } from '../../../services/updater';
import { TAB_STYLES } from '../shared/tab-styles';
import { coverOf, featuredEntry, noteGroups, releaseEntries, thumbnailOf } from './release-entries';
import { ReleaseOverlayService } from './release-overlay.service';
import { Release, RELEASES } from './releases';

const TAG_TONES = { new: 'accent', better: 'success', fixed: 'warning' } as const;

@Component({
  selector: 'app-whats-new-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [BadgeComponent, PopDirective, SectionTitleComponent],
  template: `
    @if (featured(); as release) {
      <section class="hero card" [pPop]="0">
        @if (cover(release); as src) {
          <img class="cover" [src]="src" alt="" (error)="fail(src)" />
        } @else {
          <div class="cover placeholder" aria-hidden="true"><span class="mark"></span></div>
        }
        <div class="row">
          <span class="title grow">{{ name(release) }}</span>
          <span class="pill mono">{{ release.version }}</span>
          @if (release.version === updater.currentVersion()) { <p-badge tone="accent" [text]="t()('whatsnew.current')" /> }
        </div>
        <span class="muted">{{ dateText(release.date) }}</span>
      </section>

      @for (group of groups(); track group.kind; let i = $index) {
        <section [pPop]="i + 1">
          <p-section-title [title]="t()('whatsnew.group.' + group.kind) + ' · ' + group.notes.length" />
          <ul class="notes">
            @for (note of group.notes; track note.text) {
              <li>
                <span>{{ note.text }}</span>
                @if (note.how) {
                  <button type="button" class="toggle" [attr.aria-expanded]="open().has(note.text)" (click)="toggle(note.text)">
                    {{ t()(open().has(note.text) ? 'whatsnew.hide' : 'whatsnew.how') }}
                  </button>
                  @if (open().has(note.text)) { <p class="how muted">{{ note.how }}</p> }
                }
              </li>
            }
          </ul>
        </section>
      }

      @if (previous().length) {
        <section [pPop]="4">
          <p-section-title [title]="t()('whatsnew.before')" />
          @for (release of previous(); track release.version) {
            <div class="card earlier">
              <button type="button" class="pick row" [attr.aria-label]="lang.fill(t()('whatsnew.see'), { name: release.title || release.version })" (click)="pick(release)">
                @if (thumbnail(release); as src) { <img class="thumb" [src]="src" alt="" (error)="fail(src)" /> }
                @else { <span class="thumb placeholder"><span class="mark"></span></span> }
                <span class="grow">
                  @if (release.title) { <span class="title">{{ release.title }}</span><br /> }
                  <span class="muted mono">{{ release.version }} · {{ dateText(release.date) }}</span>
                </span>
              </button>
              <ul class="notes small">
                @for (note of release.notes; track $index) {
                  <li class="row"><p-badge [tone]="tone(note.kind)" [text]="t()('whatsnew.' + note.kind)" /><span class="grow">{{ note.text }}</span></li>
                }
              </ul>
            </div>
          }
        </section>
      }
    } @else {
      <p class="muted">{{ t()('whatsnew.empty') }}</p>
    }
  `,
  styles: [
    TAB_STYLES,
    `
    p { margin: 0; }
    .cover { width: 100%; height: 120px; object-fit: cover; border-radius: var(--radius-md); }
    .placeholder { display: grid; place-items: center; background: linear-gradient(135deg, var(--color-accent-deep), var(--color-bg-raised)); }
    .mark { width: 48px; height: 48px; background: var(--color-text-on-accent); mask: url(/assets/glyph.svg) center / contain no-repeat;
            -webkit-mask: url(/assets/glyph.svg) center / contain no-repeat; opacity: .85; }
    .pill { font-size: var(--font-size-xs); padding: 1px 8px; border-radius: var(--radius-full); background: var(--color-bg-raised); }
    .notes { display: flex; flex-direction: column; gap: var(--space-xs); font-size: var(--font-size-sm); line-height: 1.45; }
    .notes.small { font-size: var(--font-size-xs); gap: 4px; }
    .toggle { margin-left: 6px; background: none; border: 0; padding: 0; color: var(--color-accent-text); font: inherit; font-size: var(--font-size-xs); cursor: pointer; }
    .how { margin-top: 2px; }
    .earlier { margin-bottom: var(--space-xs); }
    .pick { background: none; border: 0; padding: 0; color: inherit; font: inherit; text-align: left; cursor: pointer; }
    .thumb { width: 56px; height: 36px; border-radius: var(--radius-sm); object-fit: cover; flex-shrink: 0; }
    .thumb .mark { width: 20px; height: 20px; }
  `,
  ],
})
export class WhatsNewTabComponent {
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  protected readonly updater = inject(Updater);
  private readonly overlay = inject(ReleaseOverlayService);
  private readonly theme = inject(ThemeService);
  private readonly host = inject(ElementRef<HTMLElement>);

  private readonly chosen = signal<string | null>(null);
  private readonly failed = signal<ReadonlySet<string>>(new Set());
  protected readonly open = signal<ReadonlySet<string>>(new Set());

  protected readonly entries = computed(() =>
    releaseEntries(RELEASES, this.lang.language() === 'en' ? this.overlay.overlay() : null),
  );
  protected readonly featured = computed(() => featuredEntry(this.entries(), this.chosen(), this.updater.currentVersion()));
  protected readonly groups = computed(() => {
    const f = this.featured();
    return f ? noteGroups(f) : [];
  });
  protected readonly previous = computed(() => this.entries().filter((e) => e !== this.featured()));

  constructor() {
    effect(() => {
      if (this.lang.language() === 'en' && this.overlay.overlay() == null) void this.overlay.load();
    });
  }

  protected name(release: Release): string {
    return release.title || this.lang.fill(this.t()('whatsnew.version'), { version: release.version });
  }

  protected dateText(date: string): string {
    const d = parseLocalDate(date);
    return d ? new Intl.DateTimeFormat(this.lang.language(), { day: 'numeric', month: 'short', year: 'numeric' }).format(d) : date;
  }

  protected cover(release: Release): string | null {
    return coverOf(release, this.failed());
  }

  protected thumbnail(release: Release): string | null {
    return thumbnailOf(release, this.failed());
  }

  protected fail(address: string): void {
    this.failed.update((set) => new Set([...set, address]));
  }

  protected toggle(text: string): void {
    this.open.update((set) => {
      const next = new Set(set);
      if (!next.delete(text)) next.add(text);
      return next;
    });
  }

  protected tone(kind: keyof typeof TAG_TONES) {
    return TAG_TONES[kind];
  }

  protected pick(release: Release): void {
    this.chosen.set(release.version);
    const panel = (this.host.nativeElement as HTMLElement).closest('[role="tabpanel"], .scroll-y') ?? (this.host.nativeElement as HTMLElement).parentElement;
    panel?.scrollTo?.({ top: 0, behavior: this.theme.reducedMotion() ? 'auto' : 'smooth' });
  }
}
