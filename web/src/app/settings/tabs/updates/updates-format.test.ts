import { TEXTS_EN, TEXTS_FR, translator } from '../../../i18n';
import {
  checkFailureText, companionKept, failureText, installFailureText, keptAside, logRefusal, progressOf, putBackCommand, refusalText, stagedCopyText, stateText,
  transitionText,
} from './updates-format';

const t = translator(TEXTS_EN);

describe('Updates tab texts', () => {
  it.each([
    [{ kind: 'none' }, null, 'Up to date · not checked yet'],
    [{ kind: 'none' }, 60_000, 'Up to date · checked 1\u00a0min ago'],
    [{ kind: 'idle' }, null, 'not checked yet'],
    [{ kind: 'checking' }, 60_000, 'Checking…'],
    [{ kind: 'error', message: 'x', phase: 'check' }, null, 'The last check failed'],
  ] as const)('reads %j checked %s ms ago as %j', (status, ago, text) => {
    const now = 10_000_000;
    expect(stateText(status, now, { checkedAt: ago == null ? null : now - ago, installFailedAt: null }, t)).toBe(text);
  });

  it('counts a failed install’s age from the failure, not from the check before it', () => {
    const now = 10_000_000;
    const failed = { kind: 'error', message: 'x', phase: 'install' } as const;
    // Installed 40 s after the check, failed 28 s ago: the check was 68 s ago.
    expect(stateText(failed, now, { checkedAt: now - 68_000, installFailedAt: now - 28_000 }, t)).toBe('Install failed just now');
    expect(stateText(failed, now, { checkedAt: now - 9_000_000, installFailedAt: now - 7_200_000 }, t)).toBe('Install failed 2\u00a0h ago');
    expect(stateText(failed, now, { checkedAt: null, installFailedAt: null }, t)).toBe('The install failed');
  });

  it('shows the offered version and the download progress, an unknown total leaving the bar empty', () => {
    expect(transitionText({ kind: 'available', version: '1.2.0', notes: [], date: '2026-12-01' }, '1.1.1', 'en', t)).toBe('1.1.1 → 1.2.0 · released Dec 1');
    expect(progressOf({ kind: 'downloading', version: '1.2.0', transferred: 1_048_576, total: 4_194_304 }, 'en', t)).toEqual({
      percent: 25, text: '1.0 MB of 4.0 MB · 25%',
    });
    expect(progressOf({ kind: 'downloading', version: '1.2.0', transferred: 2_097_152, total: 0 }, 'en', t)).toEqual({ percent: 0, text: '2.0 MB received' });
  });

  it.each([
    // install.sh's own folder: reinstalling there is refused for the same file, moving it out is what works.
    ['en', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/.local/opt/pendro', found: 'not_listed', path: 'bin/other-tool', movable: true },
      'Pendro can’t update itself: its install folder, /home/ada/.local/opt/pendro, isn’t Pendro’s alone (“bin/other-tool” isn’t Pendro’s). If “bin/other-tool” is yours, move it out of that folder, then press “Check again”. If another program put it there, leave it: quit Pendro, reinstall it from its source folder with bash scripts/install.sh --prefix FOLDER, FOLDER being a new or empty folder whose path holds no “%”, and start it again from the applications menu: it can then update itself.'],
    // Another program installed into the same folder: never one item after another to move out.
    ['en', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/apps', found: 'not_listed', path: 'bin/other-prog', movable: false, count: 3 },
      'Pendro can’t update itself: its install folder, /home/ada/apps, isn’t Pendro’s alone (“bin/other-prog” and 2 other items aren’t Pendro’s). Quit Pendro, reinstall it from its source folder with bash scripts/install.sh --prefix FOLDER, FOLDER being a new or empty folder whose path holds no “%”, and start it again from the applications menu: it can then update itself.'],
    ['fr', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/apps', found: 'link', path: 'lib', movable: false, count: 2 },
      'Pendro ne peut pas se mettre à jour lui-même\u00a0: son dossier d’installation, /home/ada/apps, ne lui appartient pas en entier («\u00a0lib\u00a0» et un autre élément n’appartiennent pas à Pendro). Quitte Pendro, réinstalle-le depuis son dossier source avec bash scripts/install.sh --prefix DOSSIER, DOSSIER étant un dossier nouveau ou vide dont le chemin ne contient pas «\u00a0%\u00a0», et relance-le depuis le menu des applications\u00a0: il pourra alors se mettre à jour.'],
    ['fr', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/.local/opt/pendro', found: 'link', path: 'share/doc', movable: true },
      'Pendro ne peut pas se mettre à jour lui-même\u00a0: son dossier d’installation, /home/ada/.local/opt/pendro, ne lui appartient pas en entier («\u00a0share/doc\u00a0» est un lien). Si «\u00a0share/doc\u00a0» est à toi, déplace-le hors de ce dossier, puis appuie sur «\u00a0Vérifier à nouveau\u00a0». Si un autre programme l’a mis là, laisse-le\u00a0: quitte Pendro, réinstalle-le depuis son dossier source avec bash scripts/install.sh --prefix DOSSIER, DOSSIER étant un dossier nouveau ou vide dont le chemin ne contient pas «\u00a0%\u00a0», et relance-le depuis le menu des applications\u00a0: il pourra alors se mettre à jour.'],
    // No list of Pendro's files: not an install of Pendro's own, a reinstall lays one out.
    ['en', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/apps', found: 'list_missing', path: 'share/pendro/installed-files', movable: false },
      'Pendro can’t update itself: its install folder, /home/ada/apps, isn’t Pendro’s alone (the list of Pendro’s files, share/pendro/installed-files, is missing). Quit Pendro, reinstall it from its source folder with bash scripts/install.sh --prefix FOLDER, FOLDER being a new or empty folder whose path holds no “%”, and start it again from the applications menu: it can then update itself.'],
    ['fr', { code: 'update_folder_not_own', message: 'x', folder: '/home/ada/.local', found: 'user_folder', path: '/home/ada/.local/share' },
      'Pendro ne peut pas se mettre à jour lui-même\u00a0: son dossier d’installation, /home/ada/.local, ne lui appartient pas en entier (il contient /home/ada/.local/share, où sont tes fichiers ou tes données). Quitte Pendro, réinstalle-le depuis son dossier source avec bash scripts/install.sh --prefix DOSSIER, DOSSIER étant un dossier nouveau ou vide dont le chemin ne contient pas «\u00a0%\u00a0», et relance-le depuis le menu des applications\u00a0: il pourra alors se mettre à jour.'],
    // Installed, a copy run from a build folder still declines: what follows the install is told too.
    ['en', { code: 'update_not_installed', message: 'x', folder: '/home/ada/src/pendro/build-release/bin/pendro-desktop' },
      'Pendro runs from a build folder, not from an install: it can’t replace itself. To get its updates, install it: in Pendro’s source folder, run bash scripts/install.sh, then quit this copy and start Pendro from the applications menu.'],
    ['fr', { code: 'update_not_installed', message: 'x', folder: '/home/ada/src/pendro/build-release/bin/pendro-desktop' },
      'Pendro tourne depuis un dossier de compilation, pas depuis une installation\u00a0: il ne peut pas se remplacer lui-même. Pour recevoir ses mises à jour, installe-le\u00a0: dans le dossier source de Pendro, exécute bash scripts/install.sh, puis quitte cette copie et lance Pendro depuis le menu des applications.'],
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
      'la signature de la mise à jour ne correspond pas (archive altérée ou incomplète)\u00a0; rien n’a été installé'],
    ['en', { code: 'update_folder_not_own', message: 'x', refusal: { code: 'update_read_only', message: 'x', folder: '/usr' } },
      'Pendro is installed in /usr, a folder you can’t change: the system’s package manager updates it.'],
    ['fr', { code: 'update_folder_not_own', message: 'x', refusal: { code: 'update_folder_not_own', message: 'x', folder: '/opt/p', found: 'not_listed', path: 'x', movable: true } },
      'Pendro ne peut pas se mettre à jour lui-même\u00a0: son dossier d’installation, /opt/p, ne lui appartient pas en entier («\u00a0x\u00a0» n’appartient pas à Pendro). Si «\u00a0x\u00a0» est à toi, déplace-le hors de ce dossier, puis appuie sur «\u00a0Réessayer l’installation\u00a0». Si un autre programme l’a mis là, laisse-le\u00a0: quitte Pendro, réinstalle-le depuis son dossier source avec bash scripts/install.sh --prefix DOSSIER, DOSSIER étant un dossier nouveau ou vide dont le chemin ne contient pas «\u00a0%\u00a0», et relance-le depuis le menu des applications\u00a0: il pourra alors se mettre à jour.'],
    ['en', { code: 'no_shell', message: 'the page runs outside the Pendro program' }, 'Only the Pendro program can do this; this page runs in a browser.'],
    ['en', { message: 'signature invalide' }, 'signature invalide'],
  ] as const)('tells an update failure in %s: %j', (language, failure, text) => {
    expect(failureText(failure, translator(language === 'en' ? TEXTS_EN : TEXTS_FR))).toBe(text);
  });

  // The old install folder could not go back to its place: where it lies and what stands there, never
  // "keeps running on this version".
  const stranded = (place: string) => ({
    kind: 'error', phase: 'install', code: 'update_swap_stranded', message: 'x',
    detail: '/home/ada/.local/opt/.pendro-update-Ab12Cd/old', installFolder: '/home/ada/.local/opt/pendro', place,
  }) as const;
  it.each([
    ['en', 'empty', 'Pendro still runs, but not from its install folder (replacing Pendro failed, and its earlier folder couldn’t be put back: it now lies in /home/ada/.local/opt/.pendro-update-Ab12Cd/old, and nothing is left at /home/ada/.local/opt/pendro), and its menu entry can’t start it until the earlier folder is back. Before you quit Pendro, put it back with this command in a terminal, then press “Check”:'],
    ['fr', 'taken', 'Pendro tourne encore, mais plus depuis son dossier d’installation (le remplacement de Pendro a échoué, et son ancien dossier n’a pas pu être remis à sa place\u00a0: il se trouve maintenant dans /home/ada/.local/opt/.pendro-update-Ab12Cd/old, et autre chose occupe /home/ada/.local/opt/pendro), et son menu ne peut plus le lancer tant que l’ancien dossier n’y est pas revenu. Avant de quitter Pendro, déplace ailleurs ce qui occupe /home/ada/.local/opt/pendro, puis remets l’ancien dossier à sa place avec cette commande dans un terminal, et appuie sur «\u00a0Vérifier\u00a0»\u00a0:'],
  ] as const)('tells in %s an old install folder that could not go back (%s at its place), and the command that puts it back', (language, place, text) => {
    expect(installFailureText(stranded(place), translator(language === 'en' ? TEXTS_EN : TEXTS_FR))).toEqual({
      text, command: "mv -T '/home/ada/.local/opt/.pendro-update-Ab12Cd/old' '/home/ada/.local/opt/pendro'",
    });
  });

  it('keeps “keeps running on this version” for a failed install that left the installed version in place', () => {
    expect(installFailureText({ code: 'update_swap_failed', message: 'x', detail: 'Input/output error' }, t))
      .toEqual({ text: 'Pendro keeps running on this version (replacing Pendro failed: Input/output error).', command: null });
  });

  // Pendro runs from a copy in a staging folder: where, what stands at its install folder, and the way
  // back that works from there (never a move into a folder that holds something, nor over an install).
  it.each([
    ['en', 'empty', /^Pendro runs from \/opt\/\.pendro-update-Ab12Cd\/old, .* Its install folder, \/opt\/it’s, no longer exists, .* put the copy back with this command in a terminal, then press “Check”:$/, true],
    ['fr', 'empty', /^Pendro tourne depuis \/opt\/\.pendro-update-Ab12Cd\/old, .* Son dossier d’installation, \/opt\/it’s, n’existe plus\u00a0: .* remets la copie à sa place avec cette commande dans un terminal, puis appuie sur «\u00a0Vérifier\u00a0»\u00a0:$/, true],
    ['en', 'taken', /Something else stands at its install folder, \/opt\/it’s, .* move what stands at \/opt\/it’s elsewhere, then put the copy back/, true],
    ['fr', 'installed', /Pendro est installé à \/opt\/it’s\. Aucune mise à jour ne s’installe dans cette copie\u00a0: quitte-la, et lance Pendro depuis son menu\.$/, false],
    ['en', '', /not from its install folder\. No update installs in this copy: move its folder back to where Pendro was installed\.$/, false],
  ] as const)('tells in %s a copy in a staging folder (%s at its install folder) and its way back', (language, place, text, command) => {
    const refusal = { code: 'update_in_staging', message: 'x', folder: place ? '/opt/it’s' : '', copy: '/opt/.pendro-update-Ab12Cd/old', place };
    const told = stagedCopyText(refusal, translator(language === 'en' ? TEXTS_EN : TEXTS_FR));
    expect(told.text).toMatch(text);
    expect(told.command).toBe(command ? "mv -T '/opt/.pendro-update-Ab12Cd/old' '/opt/it’s'" : null);
  });

  it('quotes the paths of the way back for the shell, a quote in them included', () => {
    expect(putBackCommand("/opt/.pendro-update-Ab12Cd/old", "/home/o'neil/opt/pendro")).toBe(
      "mv -T '/opt/.pendro-update-Ab12Cd/old' '/home/o'\\''neil/opt/pendro'",
    );
  });

  it('lists kept folders by what they hold, but for the one the old install folder lies in', () => {
    const kept = [
      { path: '/home/ada/.local/opt/pendro.kept-20261216-101112', holds: 'others' },
      { path: '/home/ada/.local/opt/.pendro-update-Ab12Cd', holds: 'old_install' },
      { path: '/home/ada/.local/opt/.pendro-update-Ab12', holds: 'others' },
      { path: '/home/ada/.local/opt/pendro.kept-20261216-101113', holds: 'old_install' },
      { path: '/home/ada/.local/opt/.pendro-update-Ef34Gh', holds: 'companion' },
    ] as const;
    expect(keptAside(kept, stranded('empty'))).toEqual({ others: [kept[0].path, kept[2].path], oldInstalls: [kept[3].path], companions: [kept[4]] });
    expect(keptAside(kept, { kind: 'none' })).toEqual({
      others: [kept[0].path, kept[2].path], oldInstalls: [kept[1].path, kept[3].path], companions: [kept[4]],
    });
  });

  // The companion is named where it lies, with its place in the install folder and the folder to
  // delete: `mv FILE PLACE`, then `rm -r FOLDER`, typed as they stand.
  it.each([
    ['en', 'If it is the one you use, move it back to /home/ada/.local/opt/pendro/bin/pendro; then delete the update’s folder, /home/ada/.local/opt/.pendro-update-3QMNvN. This note goes once that folder is gone.'],
    ['fr', 'Si c’est celui dont tu te sers, remets-le à /home/ada/.local/opt/pendro/bin/pendro\u00a0; puis supprime le dossier de la mise à jour, /home/ada/.local/opt/.pendro-update-3QMNvN. Ce message disparaît une fois ce dossier enlevé.'],
  ] as const)('names in %s a kept companion’s own path and its way back', (language, hint) => {
    const folder = '/home/ada/.local/opt/.pendro-update-3QMNvN';
    const companion = `${folder}/tree/pendro-1.1.2/bin/pendro`;
    expect(companionKept({ path: folder, holds: 'companion', companions: [companion], place: '/home/ada/.local/opt/pendro/bin/pendro' },
      translator(language === 'en' ? TEXTS_EN : TEXTS_FR))).toEqual({ paths: [companion], hint });
  });

  it.each([
    // Only a server that could not be reached is "couldn't reach"; "tries again" only while checks are automatic.
    ['en', true, { code: 'update_unreachable', message: 'x', detail: 'Could not resolve host: updates.pendro.app' },
      'Pendro couldn’t reach updates.pendro.app (the update server can’t be reached: Could not resolve host: updates.pendro.app). It tries again by itself.'],
    // The server the shell tried, when it is not the built-in one.
    ['fr', false, { code: 'update_unreachable', message: 'x', detail: 'Connection refused', host: '127.0.0.1' },
      'Pendro n’a pas pu joindre 127.0.0.1 (le serveur des mises à jour est injoignable\u00a0: Connection refused).'],
    ['en', true, { code: 'update_feed_missing', message: 'x' }, 'The check failed (the update file isn’t on the server (answer 404)). It tries again by itself.'],
    ['fr', false, { code: 'update_feed_missing', message: 'x' }, 'La vérification a échoué (le fichier des mises à jour est introuvable sur le serveur (réponse 404)).'],
    ['en', false, { code: 'update_server_status', message: 'x', detail: '503' }, 'The check failed (the update server answered 503).'],
    ['fr', true, { code: 'update_no_feed', message: 'x' }, 'La vérification a échoué (aucune adresse de mises à jour n’est configurée). Il réessaiera de lui-même.'],
    ['en', false, { code: 'update_not_published', message: 'x', detail: 'linux-x86_64' }, 'The check failed (this version isn’t published for linux-x86_64).'],
    ['en', true, { code: 'no_shell', message: 'x' }, 'The check failed (Only the Pendro program can do this; this page runs in a browser). It tries again by itself.'],
  ] as const)('tells a failed check in %s (automatic %s): %j', (language, auto, failure, text) => {
    expect(checkFailureText(failure, auto, 'updates.pendro.app', translator(language === 'en' ? TEXTS_EN : TEXTS_FR))).toBe(text);
  });
  // The log could not be shown: why, in the page's language where the refusal names its situation,
  // and where the log is, for the user to open it by hand.
  const log = '/home/ana/.local/state/com.brovi.pendro/updater.log';
  const noFolderApp = { code: 'open_failed', message: 'Le gestionnaire de fichiers n’a pas pu s’ouvrir : aucune application…', reason: 'no_folder_app', path: log };
  it.each([
    ['en', noFolderApp, { why: 'The file manager couldn’t open: no application is chosen to open folders.', path: log }],
    ['fr', noFolderApp, { why: 'Le gestionnaire de fichiers n’a pas pu s’ouvrir\u00a0: aucune application n’est choisie pour ouvrir les dossiers.', path: log }],
    ['en', { code: 'log_unavailable', message: 'Création du dossier des journaux impossible : x' }, { why: 'The log could not be shown.', path: null }],
  ] as const)('the log not shown (%s, %j) says %j', (language, error, expected) => {
    expect(logRefusal(error, translator(language === 'en' ? TEXTS_EN : TEXTS_FR))).toEqual(expected);
  });
});
