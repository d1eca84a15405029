import { computed, signal } from '@angular/core';
import type { BridgeError } from '../bridge/bridge-error';

/** A form's values by name, as it holds them (a plain record of its fields). */
export type FormValues = object;

/** The form that sends a command, and what it sent. */
export interface Sender {
  /** Names the form, so that only it shows the refusal. */
  form: string;
  /** What the form held when it sent, with any fact it was judged against (the planned breaks). */
  values?: FormValues;
  /** The names of the values a refusal of this code judged; all of them when not given. */
  judges?: (code: string) => readonly string[] | null;
}

/** A failure kept for display, with the form it belongs to and the values it judged. */
export interface Refusal {
  error: BridgeError;
  /** None for a failure no form asked for (a reload, a copy). */
  form: string | null;
  judged: Readonly<Record<string, unknown>>;
}

/**
 * The one failure a store keeps for display. A refusal stands only for the form that sent the
 * command, and only while that form holds the values it judged: a form that closes, is cancelled
 * or opens again drops it, and so does a change of a judged value, so that the form's own checks
 * speak for the new values instead of an answer about the old ones.
 */
export class RefusalSlot {
  private readonly state = signal<Refusal | null>(null);

  readonly held = this.state.asReadonly();
  readonly error = computed(() => this.state()?.error ?? null);

  set(error: BridgeError | null, sender?: Sender): void {
    if (error === null) {
      this.state.set(null);
      return;
    }
    const values = (sender?.values ?? {}) as Readonly<Record<string, unknown>>;
    const names = sender?.judges?.(error.code) ?? Object.keys(values);
    const judged = Object.fromEntries(names.filter((name) => name in values).map((name) => [name, values[name]]));
    this.state.set({ error, form: sender?.form ?? null, judged });
  }

  clear(): void {
    this.state.set(null);
  }

  /** The form's refusal while the form (holding these values) still holds what it judged. */
  of(form: string, values: FormValues = {}): BridgeError | null {
    const held = this.state();
    return held && held.form === form && stands(held, values) ? held.error : null;
  }

  /** The form closed, was cancelled or opens again: its refusal goes. */
  drop(form: string): void {
    if (this.state()?.form === form) this.state.set(null);
  }

  /** The view is gone (a tab left, a band removed): its refusal goes, and its forms' (see `formOfView`). */
  dropView(view: string): void {
    const form = this.state()?.form;
    if (form != null && belongsTo(form, view)) this.state.set(null);
  }

  /** The refusal the view shows: one sent by the view or one of its forms, or a failure no form asked for. */
  ofView(view: string): BridgeError | null {
    const held = this.state();
    return held && (held.form === null || belongsTo(held.form, view)) ? held.error : null;
  }

  /** The form now holds these values: its refusal goes once one it judged differs. */
  edited(form: string, values: FormValues): void {
    const held = this.state();
    if (held && held.form === form && !stands(held, values)) this.state.set(null);
  }
}

/** Names a form of a view, so that the view's refusals go with it (`dropView`). */
export function formOfView(view: string, form: string): string {
  return `${view}/${form}`;
}

function belongsTo(form: string, view: string): boolean {
  return form === view || form.startsWith(`${view}/`);
}

/** Values the form does not give are taken as unchanged. */
function stands(refusal: Refusal, values: FormValues): boolean {
  const now = values as Readonly<Record<string, unknown>>;
  return Object.entries(refusal.judged).every(([name, value]) => !(name in now) || now[name] === value);
}
