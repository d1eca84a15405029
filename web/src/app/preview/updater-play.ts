import type { UpdaterPlay } from '../services/updater';
import type { Scenario } from './scenarios';

const FEED = 'https://updates.pendro.app/pendro/latest.json';
const LOG_PATH = '~/.local/state/com.brovi.pendro/updater.log';

/** The updater state a preview scenario of the Updates or About tab shows, or null. */
export function updaterPlayOf(scenario: Scenario | null): UpdaterPlay | null {
  if (scenario == null) return null;
  if (scenario.startsWith('about')) {
    return { currentVersion: '0.2.0', checkedAgoMs: null, status: { kind: 'none' }, logPath: LOG_PATH };
  }
  if (!scenario.startsWith('updates-')) return null;
  const play = (status: UpdaterPlay['status'], agoMinutes = 3): UpdaterPlay => ({
    currentVersion: '0.1.0',
    checkedAgoMs: agoMinutes * 60_000,
    status,
    logPath: LOG_PATH,
  });
  switch (scenario) {
    case 'updates-uptodate':
      return play({ kind: 'none' });
    case 'updates-available':
      return play({
        kind: 'available',
        version: '0.2.0',
        notes: ['Le suivi de la semaine montre les jours à déclarer.', 'La minuterie sonne aussi quand le lot est lancé par l’assistant.'],
        date: '2026-10-24',
      });
    case 'updates-downloading':
      return play({ kind: 'downloading', version: '0.2.0', transferred: 2_411_724, total: 3_773_644 });
    case 'updates-error':
      return play({ kind: 'error', message: `error sending request for url (${FEED})`, code: 'update_unreachable', detail: `error sending request for url (${FEED})`, phase: 'check' }, 2);
    case 'updates-install-error':
      // Installed on request a while after the check: the failure is younger than the check.
      return { ...play({ kind: 'error', message: 'the signature does not match the downloaded archive', phase: 'install' }), failedAgoMs: 60_000 };
    case 'updates-ready':
      return play({ kind: 'ready' });
    default:
      return null;
  }
}
