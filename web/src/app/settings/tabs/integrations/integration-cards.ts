import type { BridgeError } from '../../../bridge/bridge-error';
import type { SettingsSnapshot } from '../../../bridge/wire';

export type Tone = 'neutral' | 'success';

export interface HooksCard {
  status: string;
  tone: Tone;
  action: 'install' | 'uninstall';
  /** The companion's own text, shown as it wrote it. */
  error: string | null;
  /** Pendro's own refusal to run the companion or read it, worded by the page. */
  refusal: BridgeError | null;
}

export interface ExtensionCard {
  status: string;
  tone: Tone;
  detail: string;
  howTo: boolean;
}

const DESKTOP: Record<string, Omit<ExtensionCard, 'detail'>> = {
  not_installed: { status: 'settings.card.notInstalled', tone: 'neutral', howTo: true },
  installed: { status: 'settings.card.installed', tone: 'success', howTo: false },
  connected: { status: 'settings.card.connected', tone: 'success', howTo: false },
  unknown: { status: 'settings.card.unknown', tone: 'neutral', howTo: false },
};

const DISABLED = { status: 'settings.card.disabled', tone: 'neutral' as const };

/** Claude Code's card (status and detail are text keys); "Disabled" while the AI integration is off. */
export function hooksCard(snap: SettingsSnapshot): HooksCard {
  const installed = snap.claude_code?.installed === true;
  const refusal = snap.claude_code?.refusal ?? null;
  const said = { error: refusal ? null : (snap.claude_code?.error ?? null), refusal };
  const card: HooksCard = installed
    ? { status: 'settings.card.installed', tone: 'success', action: 'uninstall', ...said }
    : { status: 'settings.card.notInstalled', tone: 'neutral', action: 'install', ...said };
  return snap.ai_integration ? card : { ...card, ...DISABLED };
}

/** Claude Desktop's card; any state it does not know reads as unknown. */
export function extensionCard(snap: SettingsSnapshot): ExtensionCard {
  const state = snap.claude_desktop != null && Object.prototype.hasOwnProperty.call(DESKTOP, snap.claude_desktop) ? snap.claude_desktop : 'unknown';
  const card = { ...DESKTOP[state], detail: `settings.desktop.detail.${state}` };
  return snap.ai_integration ? card : { ...card, ...DISABLED };
}
