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

/** Stand-in shell answers: a session with X11 grabs whose window manager keeps one Super key (GNOME on X11). */
export function superKeptShell(kept: 'left' | 'right') {
  return {
    prepare_settings: { side: 'right', width: 760, height: 640 },
    settings_snapshot: {
      project_prompt: true, launch_at_login: false, rest_pattern: '', global_shortcuts: true,
      global_shortcuts_available: true, kept_super_key: kept,
    },
  } as const;
}

/** The start of the Shortcuts tab's hint where the desktop keeps one Super key, by language and key. */
export const SUPER_KEPT_SAID = {
  en: {
    left: 'GNOME keeps the left Super key for its overview, so Super+K typed with it does not reach Pendro; with the right Super key it does.',
    right: 'GNOME keeps the right Super key for its overview, so Super+K typed with it does not reach Pendro; with the left Super key it does.',
  },
  fr: {
    left: 'GNOME garde la touche Super de gauche pour sa vue d’ensemble : tapé avec elle, Super+K n’arrive pas jusqu’à Pendro ; avec la touche Super de droite, si.',
    right: 'GNOME garde la touche Super de droite pour sa vue d’ensemble : tapé avec elle, Super+K n’arrive pas jusqu’à Pendro ; avec la touche Super de gauche, si.',
  },
} as const;
