import { Injectable } from '@angular/core';

/**
 * Which popover control opened the settings screen. The popover is built anew when the settings
 * close, so the control is found again by where it stands (a selector under the popover) and
 * gets the focus back: the keyboard goes on where it left.
 */
@Injectable({ providedIn: 'root' })
export class SettingsOpener {
  private opener: string | null = null;
  private away = false;

  /** The popover asks for the settings from the control `selector` finds, or from none (a shortcut). */
  openFrom(selector: string | null): void {
    this.opener = selector;
  }

  /** The popover gives the window to the settings screen. */
  leave(): void {
    this.away = true;
  }

  /**
   * Asked once by the popover as it is built: back from the settings, the selector of the control
   * that opened them (null for none); undefined when the popover was not away (the page starts).
   */
  comeBack(): string | null | undefined {
    if (!this.away) return undefined;
    const opener = this.opener;
    this.away = false;
    this.opener = null;
    return opener;
  }
}
