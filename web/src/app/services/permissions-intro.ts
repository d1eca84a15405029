import { computed, signal } from '@angular/core';
import { BridgeError, toBridgeError } from '../bridge/bridge-error';
import { PendroApi } from '../bridge/pendro-api';
import { readChoice, writeChoice } from './local-choices';

export const PERMISSIONS_INTRO_KEY = 'pendro:permissions-intro';

export type PermissionStep = 'notifications' | 'shortcuts' | 'login';
export const PERMISSION_STEPS: readonly PermissionStep[] = ['notifications', 'shortcuts', 'login'];

/** A step's press that was refused, and why: told beside the step, which stays undone. */
export interface StepRefusal {
  step: PermissionStep;
  error: BridgeError;
}

interface SavedIntro {
  dismissed: boolean;
  done: PermissionStep[];
}

function readSaved(): SavedIntro {
  try {
    const value = JSON.parse(readChoice(PERMISSIONS_INTRO_KEY) ?? 'null') as { dismissed?: unknown; done?: unknown } | null;
    const done = Array.isArray(value?.done) ? (value.done.filter((step) => PERMISSION_STEPS.includes(step)) as PermissionStep[]) : [];
    return { dismissed: value?.dismissed === true, done };
  } catch {
    return { dismissed: false, done: [] };
  }
}

/** Walks the user through three system permissions until they are done or dismissed. */
export class PermissionsIntro {
  private readonly saved = signal<SavedIntro>(readSaved());
  private readonly busyState = signal<PermissionStep | null>(null);
  private readonly refusalState = signal<StepRefusal | null>(null);

  readonly busy = this.busyState.asReadonly();
  readonly refusal = this.refusalState.asReadonly();
  readonly done = computed(() => new Set(this.saved().done));
  readonly visible = computed(() => this.applies && !this.saved().dismissed && this.done().size < PERMISSION_STEPS.length);

  constructor(
    private readonly api: PendroApi,
    private readonly applies: boolean,
    private readonly openShortcuts: () => void,
  ) {
    if (applies) {
      api.settingsSnapshot('values').then(
        (settings) => {
          if (settings.launch_at_login) this.markDone('login');
        },
        // Nothing was pressed: the login step stays to be pressed, and says why if it fails then.
        () => undefined,
      );
    }
  }

  allowNotifications(): Promise<void> {
    return this.runStep('notifications', () => this.api.requestNotificationPermission());
  }

  chooseShortcuts(): void {
    this.markDone('shortcuts');
    this.openShortcuts();
  }

  openAtLogin(): Promise<void> {
    return this.runStep('login', () => this.api.setSetting('launch_at_login', true));
  }

  dismiss(): void {
    this.save({ ...this.saved(), dismissed: true });
  }

  private async runStep(step: PermissionStep, action: () => Promise<void>): Promise<void> {
    if (this.busyState() != null) return;
    this.busyState.set(step);
    this.refusalState.set(null);
    try {
      await action();
      this.markDone(step);
    } catch (error) {
      // The step stays undone and can be pressed again, once the user knows why it was refused.
      this.refusalState.set({ step, error: toBridgeError(error) });
    } finally {
      this.busyState.set(null);
    }
  }

  private markDone(step: PermissionStep): void {
    const saved = this.saved();
    if (saved.done.includes(step)) return;
    this.save({ ...saved, done: [...saved.done, step] });
  }

  private save(record: SavedIntro): void {
    this.saved.set(record);
    writeChoice(PERMISSIONS_INTRO_KEY, JSON.stringify(record));
  }
}
