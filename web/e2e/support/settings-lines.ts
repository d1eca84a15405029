// What the tests of the lines a settings control adds share: where such a line stands, and the
// native side's refusal of a link.

/** Runs in the page: whether the element matching the selector is drawn whole inside its scrolling panel. */
export function lineInView(selector: string): boolean {
  const line = document.querySelector(selector);
  const panel = line?.closest('.panel');
  if (!line || !panel) return false;
  const box = line.getBoundingClientRect();
  const frame = panel.getBoundingClientRect();
  return box.height > 0 && box.top >= frame.top - 0.5 && box.bottom <= frame.bottom + 0.5;
}

/** Runs in the page: scrolls the settings panel to its bottom. */
export function scrollPanelToBottom(): void {
  const panel = document.querySelector('.panel');
  if (panel) panel.scrollTop = panel.scrollHeight;
}

/** The native side's answer when no browser is chosen to open links. */
export const LINK_REFUSED = "Le lien n'a pas pu s'ouvrir : aucune application n'est choisie pour ouvrir les liens web.";

/** Stand-in shell answers: the settings window's frame, the About tab's system, and every link refused as above. */
export const LINK_REFUSING_SHELL = {
  prepare_settings: { side: 'right', width: 760, height: 640 },
  system_info: { os: 'Debian GNU/Linux 12' },
  open_link: { reject: { code: 'open_failed', message: LINK_REFUSED } },
} as const;

/** Stand-in shell answers: a session with X11 grabs whose window manager keeps Super (GNOME on X11). */
export const SUPER_KEPT_SHELL = {
  prepare_settings: { side: 'right', width: 760, height: 640 },
  settings_snapshot: {
    project_prompt: true, launch_at_login: false, rest_pattern: '', global_shortcuts: true,
    global_shortcuts_available: true, super_key_kept_by_desktop: true,
  },
} as const;
