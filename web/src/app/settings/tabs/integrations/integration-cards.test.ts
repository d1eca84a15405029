import type { SettingsSnapshot } from '../../../bridge/wire';
import { extensionCard, hooksCard } from './integration-cards';

const snap = (over: Partial<SettingsSnapshot>) =>
  ({ ai_integration: true, claude_code: { installed: false, error: null }, claude_desktop: 'not_installed', ...over }) as SettingsSnapshot;

describe('integration cards', () => {
  it('reads the hooks state and keeps its error and action while disabled', () => {
    expect(hooksCard(snap({ claude_code: { installed: true, error: 'boom' } }))).toEqual({
      status: 'settings.card.installed', tone: 'success', action: 'uninstall', error: 'boom',
    });
    expect(hooksCard(snap({ ai_integration: false }))).toEqual({
      status: 'settings.card.disabled', tone: 'neutral', action: 'install', error: null,
    });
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
