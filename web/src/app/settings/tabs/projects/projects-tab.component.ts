import { NgTemplateOutlet } from '@angular/common';
import { afterNextRender, ChangeDetectionStrategy, Component, computed, ElementRef, inject, Injector, signal, viewChild } from '@angular/core';
import {
  BadgeComponent, ButtonComponent, FieldComponent, PopDirective, refocusIfLost, SegmentedComponent, sendOnce,
} from '../../../../ui';
import type { ProjectInfo } from '../../../bridge/wire';
import { LanguageService } from '../../../i18n';
import { projectColourVar } from '../../../popover/project-dot';
import { formOfView, type Sender } from '../../../stores/refusal-slot';
import { CatalogStore } from '../../stores';
import {
  draftOf, draftValid, EMPTY_DRAFT, folderErrorKey, goalChoices, goalText, nameErrorKey, ProjectDraft, projectRequest,
} from '../shared/catalog-format';
import { CatalogRefusalComponent, refusalPlaces } from '../shared/catalog-refusal.component';
import { ColourChoiceComponent } from '../shared/colour-choice.component';
import { takeEscapeFirst } from '../../day/escape';
import { TAB_STYLES } from '../shared/tab-styles';

type Editing = { kind: 'new' } | { kind: 'edit'; id: number } | null;

/** The tab in the catalog store's refusals: the Parent tasks tab shares the store, not them. */
const VIEW = 'projects';

/** The project form's place in the tab: the new project's, or the edited project's id. */
function formPlace(editing: NonNullable<Editing>): string {
  return editing.kind === 'new' ? 'new' : `${editing.id}`;
}

/** Names the project form in the catalog store's refusals. */
function formName(editing: NonNullable<Editing>): string {
  return formOfView(VIEW, formPlace(editing));
}

@Component({
  selector: 'app-projects-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    BadgeComponent, ButtonComponent, CatalogRefusalComponent, ColourChoiceComponent, FieldComponent, NgTemplateOutlet, PopDirective,
    SegmentedComponent,
  ],
  template: `
    @if (refusals.top(); as error) { <app-catalog-refusal [error]="error" (retry)="store.retry()" /> }
    <p class="muted" [pPop]="0">{{ t()('projects.lead') }}</p>

    @for (project of active(); track project.id; let i = $index) {
      <section class="card" [pPop]="i + 1" [attr.aria-label]="project.name" [attr.data-project]="project.id">
        <div class="row">
          <span class="swatch" [style.background]="colour(project.color)"></span>
          <span class="title grow ellipsis">{{ project.name }}</span>
          @if (project.current) { <p-badge tone="accent" [text]="t()('projects.current')" /> }
          @if (project.is_default) { <p-badge [text]="t()('projects.default')" /> }
          @if (!isEditing(project)) {
            <p-button variant="ghost" size="sm" icon="edit" [disabled]="store.busy()" (pressed)="openEdit(project)">{{ t()('projects.edit') }}</p-button>
          }
        </div>
        @if (isEditing(project)) {
          <ng-container *ngTemplateOutlet="form" />
        } @else {
          <dl class="rules">
            <dt>{{ t()('projects.rule.reference') }}</dt><dd>{{ t()('projects.rule.referenceValue') }}</dd>
            <dt>{{ t()('projects.rule.goal') }}</dt><dd>{{ goal(project.goal_minutes) }}</dd>
            <dt>{{ t()('projects.rule.output') }}</dt><dd>{{ t()('projects.rule.outputValue') }}</dd>
            <dt>{{ t()('projects.rule.folders') }}</dt>
            <dd class="folders" [class.mono]="project.folders.length > 0">{{ project.folders.length ? project.folders.join(', ') : t()('projects.rule.foldersNone') }}</dd>
          </dl>
          <div class="actions">
            @if (!project.current) {
              <p-button variant="secondary" size="sm" [disabled]="store.busy()" (pressed)="act(project.id, store.useProject(project.id, rowSender(project.id)))">{{ t()('projects.use') }}</p-button>
            }
            @if (!project.is_default) {
              <p-button variant="secondary" size="sm" [disabled]="store.busy()" (pressed)="act(project.id, store.setDefaultProject(project.id, rowSender(project.id)))">{{ t()('projects.makeDefault') }}</p-button>
              <p-button variant="ghost" size="sm" [disabled]="store.busy()" (pressed)="act(project.id, store.archiveProject(project.id, true, rowSender(project.id)))">{{ t()('projects.archive') }}</p-button>
            }
          </div>
          @if (refusals.at(rowPlace(project.id)); as error) { <app-catalog-refusal [error]="error" (retry)="act(project.id, store.retry())" /> }
        }
      </section>
    }

    @if (editing()?.kind === 'new') {
      <section class="card" [attr.aria-label]="t()('projects.new')">
        <span class="title">{{ t()('projects.new') }}</span>
        <ng-container *ngTemplateOutlet="form" />
      </section>
    } @else {
      <button type="button" class="dashed" [disabled]="store.busy()" (click)="openNew()">+ {{ t()('projects.new') }}</button>
    }
    <p class="muted">{{ t()('projects.note') }}</p>

    @if (archived().length) {
      <section class="card" [attr.aria-label]="t()('projects.archived')">
        <span class="title">{{ t()('projects.archived') }}</span>
        @for (project of archived(); track project.id) {
          <div class="row" [attr.data-project]="project.id">
            <span class="swatch" [style.background]="colour(project.color)"></span>
            <span class="grow ellipsis">{{ project.name }}</span>
            <p-button variant="secondary" size="sm" [disabled]="store.busy()" (pressed)="act(project.id, store.archiveProject(project.id, false, rowSender(project.id)))">{{ t()('projects.restore') }}</p-button>
          </div>
          @if (refusals.at(rowPlace(project.id)); as error) { <app-catalog-refusal [error]="error" (retry)="act(project.id, store.retry())" /> }
        }
      </section>
    }

    <ng-template #form>
      <div class="form">
        <p-field #nameField [label]="t()('projects.name')" [value]="draft().name" [maxlength]="120" [error]="nameError()"
                 (valueChange)="patch({ name: $event })" (submitted)="save()" />
        <p-field [label]="t()('projects.folders')" [mono]="true" [rows]="3" [placeholder]="t()('projects.foldersPlaceholder')" [hint]="t()('projects.foldersHint')"
                 [error]="folderError()" [value]="draft().folders" (valueChange)="patch({ folders: $event })" (submitted)="save()" />
        <span class="label">{{ t()('projects.goal') }}</span>
        <p-segmented [options]="goals()" [value]="draft().goal" [label]="t()('projects.goal')" (chosen)="patch({ goal: $event })" />
        <span class="label">{{ t()('tasks.color') }}</span>
        <app-colour-choice [value]="draft().color" (chosen)="patch({ color: $event })" />
        <div class="actions end">
          <p-button variant="secondary" size="sm" (pressed)="close()">{{ t()('day.cancel') }}</p-button>
          <p-button variant="primary" size="sm" [disabled]="!valid() || store.busy() || sending.pending()" (pressed)="save()">{{ t()('day.save') }}</p-button>
        </div>
        <!-- Under the buttons pressed, which stay where they were. -->
        @if (formRefusal(); as error) { <app-catalog-refusal [error]="error" (retry)="save()" /> }
      </div>
    </ng-template>
  `,
  styles: [
    TAB_STYLES,
    `
    p { margin: 0; }
    .rules { display: grid; grid-template-columns: max-content 1fr; gap: 2px var(--space-sm); margin: 0; font-size: var(--font-size-sm); }
    .rules dt { color: var(--color-text-muted); }
    .rules dd { margin: 0; overflow-wrap: anywhere; }
    .rules .folders { white-space: pre-wrap; }  /* a folder as it is stored, two spaces in a row included */
    .form { display: flex; flex-direction: column; gap: var(--space-xs); }
    .label { font-size: var(--font-size-xs); color: var(--color-text-secondary); font-weight: 600; }
    .end { justify-content: flex-end; }
  `,
  ],
})
export class ProjectsTabComponent {
  protected readonly store = inject(CatalogStore);
  protected readonly lang = inject(LanguageService);
  protected readonly t = this.lang.t;
  private readonly injector = inject(Injector);
  private readonly host = inject<ElementRef<HTMLElement>>(ElementRef);
  private readonly nameField = viewChild<FieldComponent>('nameField');
  /** The form's save: a press before its answer shows sends nothing. */
  protected readonly sending = sendOnce();

  protected readonly editing = signal<Editing>(null);
  protected readonly draft = signal<ProjectDraft>(EMPTY_DRAFT);

  /** This tab's refusals, never the Parent tasks tab's, each beside the form or the project that was refused. */
  protected readonly refusals = refusalPlaces(this.store, VIEW, () => {
    const editing = this.editing();
    const drawn = new Set((this.store.catalog()?.projects ?? []).map((p) => formOfView(VIEW, this.rowPlace(p.id))));
    if (editing) drawn.add(formName(editing));
    return drawn;
  });
  /** The open form's refusal, while the form holds what was refused. */
  protected readonly formRefusal = computed(() => {
    const editing = this.editing();
    return editing ? this.refusals.at(formPlace(editing)) : null;
  });

  protected readonly active = computed(() => (this.store.catalog()?.projects ?? []).filter((p) => !p.archived));
  protected readonly archived = computed(() => (this.store.catalog()?.projects ?? []).filter((p) => p.archived));
  protected readonly nameError = computed(() => {
    const name = this.draft().name;
    const key = name.trim() === '' ? null : nameErrorKey(name, false);
    return key ? this.t()(key) : null;
  });
  protected readonly folderError = computed(() => {
    const key = folderErrorKey(this.draft().folders);
    return key ? this.t()(key) : null;
  });
  protected readonly valid = computed(() => draftValid(this.draft()));
  protected readonly goals = computed(() => goalChoices(this.draft().goal, this.t()));

  constructor() {
    takeEscapeFirst(() => {
      if (this.editing() == null) return false;
      this.close();
      return true;
    });
  }

  protected isEditing(project: ProjectInfo): boolean {
    const editing = this.editing();
    return editing?.kind === 'edit' && editing.id === project.id;
  }

  protected openNew(): void {
    this.open({ kind: 'new' }, EMPTY_DRAFT);
  }

  protected openEdit(project: ProjectInfo): void {
    this.open({ kind: 'edit', id: project.id }, draftOf(project));
  }

  protected patch(change: Partial<ProjectDraft>): void {
    this.draft.update((d) => ({ ...d, ...change }));
    const editing = this.editing();
    if (editing) this.store.formEdited(formName(editing), this.draft());
  }

  /** Closes the form (cancelled, or saved); the focus goes back to what opened it. */
  protected close(): void {
    const editing = this.editing();
    this.editing.set(null);
    if (editing) this.store.dropRefusal(formName(editing));
    const host = this.host.nativeElement;
    refocusIfLost(this.injector, () =>
      editing?.kind === 'edit' ? host.querySelector(`[data-project="${editing.id}"] .row p-button button`) : host.querySelector('button.dashed'),
    );
  }

  protected save(): Promise<void> {
    return this.sending.send(async () => {
      const editing = this.editing();
      if (editing == null || !this.valid() || this.store.busy()) return;
      const request = projectRequest(this.draft());
      const sender = { form: formName(editing), values: this.draft() };
      const ok = editing.kind === 'new' ? await this.store.createProject(request, sender) : await this.store.editProject(editing.id, request, sender);
      if (ok) this.close();
    });
  }

  /**
   * Once a project's action is done, the button pressed goes with it ("Use" on the project now
   * current, "Restore" once it is back among the others): the focus stays with that project, on
   * the first of its actions left, else on its first control, wherever the project now stands.
   */
  protected async act(id: number, write: Promise<boolean>): Promise<void> {
    await write;
    const host = this.host.nativeElement;
    refocusIfLost(this.injector, () => {
      const project = host.querySelector(`[data-project="${id}"]`);
      return project?.querySelector('.actions button') ?? project?.querySelector('button');
    });
  }

  protected goal(minutes: number | null): string {
    return goalText(minutes, this.t());
  }

  protected colour(color: number | null): string {
    return projectColourVar(color);
  }

  /** A project's row in the store's refusals, where its actions' refusals show. */
  protected rowPlace(id: number): string {
    return `row-${id}`;
  }

  protected rowSender(id: number): Sender {
    return { form: formOfView(VIEW, this.rowPlace(id)) };
  }

  private open(editing: Editing, draft: ProjectDraft): void {
    this.store.dismissError();
    this.draft.set(draft);
    this.editing.set(editing);
    afterNextRender(() => this.nameField()?.focus(), { injector: this.injector });
  }
}
