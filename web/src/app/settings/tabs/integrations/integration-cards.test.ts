import type { SettingsSnapshot } from '../../../bridge/wire';
import { extensionCard, hooksCard } from './integration-cards';

const snap = (over: Partial<SettingsSnapshot>) =>
  ({ ai_integration: true, claude_code: { installed: false, error: null }, claude_desktop: 'not_installed', ...over }) as SettingsSnapshot;

describe('integration cards', () => {
  it('reads the hooks state and keeps its error and action while disabled', () => {
    expect(hooksCard(snap({ claude_code: { installed: true, error: 'boom' } }))).toEqual({
      status: 'settings.card.installed', tone: 'success', action: 'uninstall', error: 'boom', refusal: null,
    });
    expect(hooksCard(snap({ ai_integration: false }))).toEqual({
      status: 'settings.card.disabled', tone: 'neutral', action: 'install', error: null, refusal: null,
    });
  });

  // Pendro's own refusal is worded by the page from its record; its French text is not shown.
  it('gives Pendro’s own refusal to run the companion, not its French text', () => {
    const refusal = { code: 'cli_missing', message: 'Le programme pendro est introuvable (/opt/bin/pendro). Réinstalle Pendro.', path: '/opt/bin/pendro', reason: 'not_found' };
    const card = hooksCard(snap({ claude_code: { installed: false, error: refusal.message, refusal } }));
    expect([card.error, card.refusal]).toEqual([null, refusal]);
  });

  it.each([
    ['not_installed', 'settings.card.notInstalled', true],
    ['connected', 'settings.card.connected', false],
    ['paired', 'settings.card.unknown', false],
  ])('shows Claude Desktop %s as %s (how-to: %s)', (state, status, howTo) => {
    const card = extensionCard(snap({ claude_desktop: state as SettingsSnapshot['claude_desktop'] }));
    expect([card.status, card.howTo]).toEqual([status, howTo]);
    expect(card.detail).toBe(`settings.desktop.detail.${state === 'paired' ? 'unknown' : state}`);
  });

  it('reads Disabled for Claude Desktop while the AI integration is off', () => {
    expect(extensionCard(snap({ ai_integration: false })).status).toBe('settings.card.disabled');
  });
});
