import { TestBed } from '@angular/core/testing';
import type { BridgeError } from '../../../bridge/bridge-error';
import { openSettingsScreen } from '../../../../testing/settings-screen';
import { shownText } from '../../../../testing/shown-text';

const PATH = '/opt/my  apps/pendro/bin/pendro';
const DESKTOP = '/opt/my  apps/pendro/bin/pendro-desktop';
const OTHER = '/opt/pendro 1.0/bin/pendro-desktop';

describe('Integrations tab, with something at the companion’s path that Pendro does not run', () => {
  afterEach(() => {
    TestBed.resetTestingModule();
    localStorage.clear();
    document.body.replaceChildren();
  });

  // Said in the page's language from the refusal's facts, the paths with their spaces as they are.
  it.each([
    ['en', 'self', DESKTOP,
      `The pendro program isn’t at ${PATH}: what is there leads to ${DESKTOP}, Pendro’s own desktop program, which Pendro doesn’t start a second time. Pendro doesn’t ship the pendro program: put it, or a link to it, at that path.`],
    ['fr', 'self', DESKTOP,
      `Le programme pendro n’est pas à ${PATH}\u00a0: ce qui s’y trouve mène à ${DESKTOP}, le programme de bureau de Pendro lui-même, que Pendro ne lance pas une seconde fois. Pendro ne fournit pas le programme pendro\u00a0: mets-le, ou un lien vers lui, à cet emplacement.`],
    ['en', 'desktop', OTHER,
      `The pendro program isn’t at ${PATH}: what is there leads to ${OTHER}, a Pendro desktop program, not to the pendro program, so Pendro doesn’t run it. Pendro doesn’t ship the pendro program: put it, or a link to it, at that path.`],
    ['fr', 'desktop', OTHER,
      `Le programme pendro n’est pas à ${PATH}\u00a0: ce qui s’y trouve mène à ${OTHER}, un programme de bureau de Pendro, et non au programme pendro\u00a0; Pendro ne le lance donc pas. Pendro ne fournit pas le programme pendro\u00a0: mets-le, ou un lien vers lui, à cet emplacement.`],
    ['en', 'desktop_copy', undefined,
      `The pendro program isn’t at ${PATH}: what is there is a Pendro desktop program (a copy of pendro-desktop), not the pendro program, so Pendro doesn’t run it. Pendro doesn’t ship the pendro program: put it, or a link to it, at that path.`],
    ['fr', 'desktop_copy', undefined,
      `Le programme pendro n’est pas à ${PATH}\u00a0: c’est un programme de bureau de Pendro (une copie de pendro-desktop), et non le programme pendro\u00a0; Pendro ne le lance donc pas. Pendro ne fournit pas le programme pendro\u00a0: mets-le, ou un lien vers lui, à cet emplacement.`],
    ['en', 'not_executable', undefined,
      `Pendro can’t run ${PATH}: that file isn’t allowed to run (it has no execute permission). Give it that permission, or put the program, or a link to it, at that path.`],
    ['fr', 'dangling', 'gone/pendro',
      `Le programme pendro n’est pas à ${PATH}\u00a0: c’est un lien vers gone/pendro, où il n’y a rien. Mets le programme, ou un lien vers lui, à cet emplacement.`],
  ] as const)('in %s, a refusal “%s” says what is there and why', async (language, reason, detail, expected) => {
    const refusal: BridgeError & Record<string, unknown> = { code: 'cli_missing', message: 'Le programme pendro n’est pas là.', path: PATH, reason };
    if (detail) refusal['detail'] = detail;
    const { host, openTab } = await openSettingsScreen(language, 'settings-hooks-missing', (api) => {
      api.world.settings.claude_code = { installed: false, error: refusal.message, refusal };
    });
    await openTab('integrations');
    const alert = [...host.querySelectorAll('app-integration-card')].find((c) => c.querySelector('#card-code'))?.querySelector('p-alert');
    expect(alert).toBeTruthy();
    expect(shownText(alert!)).toBe(expected);
  });
});
