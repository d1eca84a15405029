import { Injectable, signal } from '@angular/core';
import { PendroApi, Unsubscribe } from '../../bridge/pendro-api';
import type { Catalog, ParentEditRequest, ProjectRequest, SubtaskEditRequest } from '../../bridge/wire';
import { createSettingsStore } from './store-injection';
import { ActivityTest, attempt } from './store-support';
import type { Sender } from '../../stores/refusal-slot';
import { WritingStore } from './writing-store';

/** The current project's catalog: projects, parent tasks and subtasks, and their changes. */
@Injectable({ providedIn: 'root', useFactory: () => createSettingsStore((api, active) => new CatalogStore(api, active)) })
export class CatalogStore extends WritingStore {
  private readonly catalogState = signal<Catalog | null>(null);
  private readonly loadedState = signal(false);

  readonly catalog = this.catalogState.asReadonly();
  readonly loaded = this.loadedState.asReadonly();

  private readonly unsubscribe: Unsubscribe;

  constructor(
    private readonly api: PendroApi,
    private readonly active: ActivityTest,
  ) {
    super();
    this.unsubscribe = api.onChanged(() => {
      if (this.active() && this.loadedState()) void this.load();
    });
  }

  async load(): Promise<boolean> {
    const generation = this.generations.next();
    const outcome = await attempt(() => this.api.catalog());
    if (!this.generations.isCurrent(generation)) return false;
    if (!outcome.ok) {
      this.loadFailed(outcome.error);
      return false;
    }
    this.loadSucceeded();
    this.catalogState.set(outcome.value);
    this.loadedState.set(true);
    return true;
  }

  addParent(mondayId: string, label: string | null, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.addParent(mondayId, label)], { sender });
  }

  editParent(mondayId: string, request: ParentEditRequest, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.editParent(mondayId, request)], { sender });
  }

  pinParent(mondayId: string, pinned: boolean, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.pinParent(mondayId, pinned)], { sender });
  }

  archiveParent(mondayId: string, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.archiveParent(mondayId)], { sender });
  }

  addBaseSubtask(name: string, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.addBaseSubtask(name)], { sender });
  }

  editSubtask(id: number, request: SubtaskEditRequest, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.editSubtask(id, request)], { sender });
  }

  removeSubtask(id: number, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.removeSubtask(id)], { sender });
  }

  setMainSubtask(name: string, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.setMainSubtask(name)], { sender });
  }

  createProject(request: ProjectRequest, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.createProject(request)], { sender });
  }

  editProject(id: number, request: ProjectRequest, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.editProject(id, request)], { sender });
  }

  setDefaultProject(id: number, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.setDefaultProject(id)], { sender });
  }

  useProject(id: number, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.useProject(id)], { sender });
  }

  archiveProject(id: number, archived: boolean, sender?: Sender): Promise<boolean> {
    return this.write([() => this.api.archiveProject(id, archived)], { sender });
  }

  reset(): void {
    this.generations.next();
    this.loadedState.set(false);
    this.refusals.clear();
  }

  dispose(): void {
    this.unsubscribe();
  }
}
