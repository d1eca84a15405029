import { TEXTS_EN, TEXTS_FR, translator } from '../../../i18n';
import { failureText, progressOf, refusalText, stateText, transitionText } from './updates-format';

const t = translator(TEXTS_EN);

describe('Updates tab texts', () => {
  it.each([
    [{ kind: 'none' }, null, 'Up to date · not checked yet'],
    [{ kind: 'none' }, 60_000, 'Up to date · checked 1 min ago'],
    [{ kind: 'idle' }, null, 'not checked yet'],
    [{ kind: 'checking' }, 60_000, 'Checking…'],
    [{ kind: 'error', message: 'x', phase: 'check' }, null, 'The last check failed'],
    [{ kind: 'error', message: 'x', phase: 'install' }, 7_200_000, 'Install failed 2 h ago'],
  ] as const)('reads %j checked %s ms ago as %j', (status, ago, text) => {
    const now = 10_000_000;
    expect(stateText(status, now, ago == null ? null : now - ago, t)).toBe(text);
  });

  it('shows the offered version and the download progress, an unknown total leaving the bar empty', () => {
    expect(transitionText({ kind: 'available', version: '1.2.0', notes: [], date: '2026-12-01' }, '1.1.1', 'en', t)).toBe('1.1.1 → 1.2.0 · released Dec 1');
    expect(progressOf({ kind: 'downloading', version: '1.2.0', transferred: 1_048_576, total: 4_194_304 }, 'en', t)).toEqual({
      percent: 25, text: '1.0 MB of 4.0 MB · 25%',
    });
    expect(progressOf({ kind: 'downloading', version: '1.2.0', transferred: 2_097_152, total: 0 }, 'en', t)).toEqual({ percent: 0, text: '2.0 MB received' });
  });

  it.each([
    ['en', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/.local', found: 'not_listed', path: 'bin/other-tool' },
      'Pendro can’t update itself: its install folder, /home/ada/.local, isn’t Pendro’s alone (“bin/other-tool” isn’t Pendro’s). Reinstall Pendro with scripts/install.sh, which puts it in a folder of its own (~/.local/opt/pendro): it can then update itself.'],
    ['fr', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/.local', found: 'user_folder', path: '/home/ada/.local/share' },
      'Pendro ne peut pas se mettre à jour lui-même : son dossier d’installation, /home/ada/.local, ne lui appartient pas en entier (il contient /home/ada/.local/share, où sont tes fichiers ou tes données). Réinstalle Pendro avec scripts/install.sh, qui le place dans un dossier à lui seul (~/.local/opt/pendro) : il pourra alors se mettre à jour.'],
    ['en', { code: 'update_read_only', message: 'x', folder: '/usr' },
      'Pendro is installed in /usr, a folder you can’t change: the system’s package manager updates it.'],
    ['en', { code: 'update_unknown_case', message: 'Le message du programme.', folder: '/opt/pendro' }, 'Le message du programme.'],
  ] as const)('tells a refused install folder in %s: %j', (language, refusal, text) => {
    expect(refusalText(refusal, translator(language === 'en' ? TEXTS_EN : TEXTS_FR))).toBe(text);
  });

  it.each([
    ['en', { code: 'update_unreachable', message: 'Le serveur des mises à jour est injoignable : x.', detail: 'Could not resolve host: updates.pendro.app' },
      'the update server can’t be reached: Could not resolve host: updates.pendro.app'],
    ['fr', { code: 'update_signature_mismatch', message: 'x' },
      'la signature de la mise à jour ne correspond pas (archive altérée ou incomplète) ; rien n’a été installé'],
    ['en', { code: 'update_folder_not_own', message: 'x', refusal: { code: 'update_read_only', message: 'x', folder: '/usr' } },
      'Pendro is installed in /usr, a folder you can’t change: the system’s package manager updates it.'],
    ['en', { code: 'no_shell', message: 'the page runs outside the Pendro program' }, 'Only the Pendro program can do this; this page runs in a browser.'],
    ['en', { message: 'signature invalide' }, 'signature invalide'],
  ] as const)('tells an update failure in %s: %j', (language, failure, text) => {
    expect(failureText(failure, translator(language === 'en' ? TEXTS_EN : TEXTS_FR))).toBe(text);
  });
});
