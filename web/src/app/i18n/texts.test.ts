import type { BridgeError } from '../bridge/bridge-error';
import { errorText, fill, LanguageService, TEXTS_EN, TEXTS_FR, translator } from './index';

const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();

describe('text tables', () => {
  it('hold the same keys in French and English, with the same placeholders and no empty text', () => {
    expect(Object.keys(TEXTS_EN).sort()).toEqual(Object.keys(TEXTS_FR).sort());
    for (const key of Object.keys(TEXTS_FR)) {
      expect(placeholders(TEXTS_EN[key]), key).toEqual(placeholders(TEXTS_FR[key]));
      expect(TEXTS_FR[key].trim(), key).not.toBe('');
      expect(TEXTS_EN[key].trim(), key).not.toBe('');
    }
  });

  // A script named for the user to run works typed as written: `bash scripts/X.sh`, whatever the
  // script's mode in the copy they have.
  it('name each script to run with bash in front of it', () => {
    for (const table of [TEXTS_EN, TEXTS_FR]) {
      for (const [key, text] of Object.entries(table)) {
        for (const named of text.matchAll(/(\S+ )?scripts\/[\w-]+\.sh/g)) expect(named[0], key).toMatch(/^bash scripts\//);
      }
    }
  });

  it('name Linux keys and places: no Mac key glyphs, keys, folders or programs', () => {
    for (const table of [TEXTS_EN, TEXTS_FR]) {
      for (const [key, text] of Object.entries(table)) {
        expect(text, key).not.toMatch(/[⌘⌃⌥⇧↵]|Applications|macOS|Finder|\/Users\b|\bOption\b/);
      }
    }
    expect(TEXTS_EN['keys.submit']).toBe('Ctrl+Enter');
    expect(TEXTS_EN['day.undo.title']).toContain('(Ctrl+Z)');
  });

  it('write "an" before a vowel sound in English', () => {
    for (const [key, text] of Object.entries(TEXTS_EN)) expect(text, key).not.toMatch(/\ba (ID|[aeio]\w*)\b/i);
  });

  // The notifier posts four kinds of reminder: an absence, a forgotten lot, a countdown that is over and the day's close.
  it.each([
    [TEXTS_EN, ['Absence', 'forgotten lot', 'countdown', 'day closing', 'four']],
    [TEXTS_FR, ['Absence', 'lot oublié', 'minuterie', 'clôture', 'quatre']],
  ])('promise, before notifications are allowed, every kind Pendro posts', (texts, kinds) => {
    for (const kind of kinds) expect(texts['permissions.notifications.hint']).toContain(kind);
  });

  it('tell the button that makes a project the default from the badge of the default one', () => {
    for (const texts of [TEXTS_EN, TEXTS_FR]) expect(texts['projects.makeDefault']).not.toBe(texts['projects.default']);
  });

  it('have a text for every error code that maps to an error key', () => {
    const t = translator(TEXTS_FR);
    for (const key of Object.keys(TEXTS_FR).filter((k) => k.startsWith('error.'))) expect(t(key)).not.toBe('');
    expect(errorText({ code: 'overlap', message: 'x' }, t)).toBe(TEXTS_FR['error.overlap']);
  });
});

describe('fill', () => {
  it.each([
    ['Durée : {duration}', {}, 'Durée : {duration}'],
    ['Durée : {duration}', { duration: '' }, 'Durée : '],
    ['{a} et {b} puis {a}', { a: 1, b: 'deux' }, '1 et deux puis 1'],
    ['{constructor}', {}, '{constructor}'],
  ])('fills %j with %j', (text, values, expected) => expect(fill(text, values)).toBe(expected));
});

describe('errorText', () => {
  const t = translator(TEXTS_EN);
  it.each([
    [{ code: 'cli_failed', message: '  hook: permission denied \n' }, 'hook: permission denied'],
    [{ code: 'cli_failed', message: '   ' }, TEXTS_EN['error.cli_failed']],
    [{ code: 'invalid_date', message: 'date illisible' }, 'date illisible'],
    [{ code: 'toString', message: 'inconnu' }, 'inconnu'],
    [{ code: 'db_unavailable', message: 'base occupée' }, TEXTS_EN['error.db_unavailable']],
    [{ code: 'open_failed', message: "Le lien n'a pas pu s'ouvrir : aucune application n'est choisie pour les liens web." },
      "Le lien n'a pas pu s'ouvrir : aucune application n'est choisie pour les liens web."],
    [{ code: 'open_failed', message: '' }, TEXTS_EN['error.open_failed']],
  ])('of %j is %j', (error, expected) => expect(errorText(error, t)).toBe(expected));

  // Pendro's own refusals (about its companion, a link or a folder it could not open), in the
  // page's language with their facts; a reason the page does not know falls back as before.
  it.each([
    [{ code: 'cli_missing', message: 'Le programme pendro est introuvable (/opt/p/bin/pendro). Réinstalle Pendro.', path: '/opt/p/bin/pendro', reason: 'not_found' },
      'The pendro program can’t be found (/opt/p/bin/pendro). Pendro doesn’t ship it: put the program, or a link to it, at that path.',
      'Le programme pendro est introuvable (/opt/p/bin/pendro). Pendro ne le fournit pas\u00a0: mets le programme, ou un lien vers lui, à cet emplacement.'],
    [{ code: 'cli_missing', message: 'introuvable' },
      'The pendro command-line program can’t be found. Pendro doesn’t ship it: put it, or a link to it, at bin/pendro in Pendro’s install folder, beside pendro-desktop.',
      'Le programme en ligne de commande pendro est introuvable. Pendro ne le fournit pas\u00a0: mets-le, ou un lien vers lui, à bin/pendro dans le dossier d’installation de Pendro, à côté de pendro-desktop.'],
    [{ code: 'cli_missing', message: 'Le programme pendro est introuvable : l’app ne sait pas où elle est (gone).', reason: 'own_path_unknown', detail: 'gone' },
      'The pendro program can’t be found: Pendro can’t tell which folder it runs from (gone). Reinstall Pendro.',
      'Le programme pendro est introuvable\u00a0: Pendro ne sait pas depuis quel dossier il tourne (gone). Réinstalle Pendro.'],
    // Something at the companion's path that Pendro does not run: what is there, and why.
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'folder' },
      'The pendro program isn’t at /opt/p/bin/pendro: a folder is there. Pendro doesn’t ship the program: put it, or a link to it, at that path.',
      'Le programme pendro n’est pas à /opt/p/bin/pendro\u00a0: c’est un dossier. Pendro ne le fournit pas\u00a0: mets le programme, ou un lien vers lui, à cet emplacement.'],
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'not_a_file' },
      'The pendro program isn’t at /opt/p/bin/pendro: what is there isn’t an ordinary file. Pendro doesn’t ship the program: put it, or a link to it, at that path.',
      'Le programme pendro n’est pas à /opt/p/bin/pendro\u00a0: ce n’est pas un fichier ordinaire. Pendro ne le fournit pas\u00a0: mets le programme, ou un lien vers lui, à cet emplacement.'],
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'dangling', detail: '../gone' },
      'The pendro program isn’t at /opt/p/bin/pendro: a link is there that leads to ../gone, where there is nothing. Put the program, or a link to it, at that path.',
      'Le programme pendro n’est pas à /opt/p/bin/pendro\u00a0: c’est un lien vers ../gone, où il n’y a rien. Mets le programme, ou un lien vers lui, à cet emplacement.'],
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'self', detail: '/opt/p/bin/pendro-desktop' },
      'The pendro program isn’t at /opt/p/bin/pendro: what is there leads to /opt/p/bin/pendro-desktop, Pendro’s own desktop program, which Pendro doesn’t start a second time. Pendro doesn’t ship the pendro program: put it, or a link to it, at that path.',
      'Le programme pendro n’est pas à /opt/p/bin/pendro\u00a0: ce qui s’y trouve mène à /opt/p/bin/pendro-desktop, le programme de bureau de Pendro lui-même, que Pendro ne lance pas une seconde fois. Pendro ne fournit pas le programme pendro\u00a0: mets-le, ou un lien vers lui, à cet emplacement.'],
    // Another copy's desktop program, linked to or copied there: named as such, never run.
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'desktop', detail: '/opt/other/bin/pendro-desktop' },
      'The pendro program isn’t at /opt/p/bin/pendro: what is there leads to /opt/other/bin/pendro-desktop, a Pendro desktop program, not to the pendro program, so Pendro doesn’t run it. Pendro doesn’t ship the pendro program: put it, or a link to it, at that path.',
      'Le programme pendro n’est pas à /opt/p/bin/pendro\u00a0: ce qui s’y trouve mène à /opt/other/bin/pendro-desktop, un programme de bureau de Pendro, et non au programme pendro\u00a0; Pendro ne le lance donc pas. Pendro ne fournit pas le programme pendro\u00a0: mets-le, ou un lien vers lui, à cet emplacement.'],
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'desktop_copy' },
      'The pendro program isn’t at /opt/p/bin/pendro: what is there is a Pendro desktop program (a copy of pendro-desktop), not the pendro program, so Pendro doesn’t run it. Pendro doesn’t ship the pendro program: put it, or a link to it, at that path.',
      'Le programme pendro n’est pas à /opt/p/bin/pendro\u00a0: c’est un programme de bureau de Pendro (une copie de pendro-desktop), et non le programme pendro\u00a0; Pendro ne le lance donc pas. Pendro ne fournit pas le programme pendro\u00a0: mets-le, ou un lien vers lui, à cet emplacement.'],
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'not_executable' },
      'Pendro can’t run /opt/p/bin/pendro: that file isn’t allowed to run (it has no execute permission). Give it that permission, or put the program, or a link to it, at that path.',
      'Pendro ne peut pas lancer /opt/p/bin/pendro\u00a0: ce fichier n’a pas le droit d’exécution. Donne-le-lui, ou mets le programme, ou un lien vers lui, à cet emplacement.'],
    [{ code: 'cli_missing', message: 'x', path: '/opt/p/bin/pendro', reason: 'unreachable', detail: 'Permission denied' },
      'Pendro can’t see what is at /opt/p/bin/pendro: Permission denied.',
      'Pendro ne peut pas voir ce qui se trouve à /opt/p/bin/pendro\u00a0: Permission denied.'],
    [{ code: 'cli_failed', message: 'Le programme pendro n’a pas pu démarrer : Permission denied.', reason: 'not_started', detail: 'Permission denied' },
      'The pendro program couldn’t start: Permission denied.', 'Le programme pendro n’a pas pu démarrer\u00a0: Permission denied.'],
    [{ code: 'cli_failed', message: 'Le programme pendro n’a pas répondu à temps : il a été arrêté.', reason: 'timed_out' },
      'The pendro program didn’t answer in time: it was stopped.', 'Le programme pendro n’a pas répondu à temps\u00a0: il a été arrêté.'],
    [{ code: 'cli_failed', message: 'Le programme pendro a été arrêté : Pendro se ferme.', reason: 'program_ending' },
      'The pendro program was stopped: Pendro is quitting.', 'Le programme pendro a été arrêté\u00a0: Pendro se ferme.'],
    [{ code: 'cli_failed', message: 'Le programme pendro a échoué.', reason: 'silent' },
      'The pendro program failed without saying why.', 'Le programme pendro a échoué sans dire pourquoi.'],
    [{ code: 'cli_failed', message: 'La réponse du programme pendro est illisible.', reason: 'unreadable' },
      'The pendro program’s answer can’t be read.', 'La réponse du programme pendro est illisible.'],
    [{ code: 'cli_failed', message: 'hook refusé', reason: 'later' }, 'hook refusé', 'hook refusé'],
    [{ code: 'open_failed', message: 'Le lien n’a pas pu s’ouvrir : aucun navigateur n’est choisi pour ouvrir les liens.', reason: 'no_browser' },
      'The link couldn’t open: no web browser is chosen to open links.', 'Le lien n’a pas pu s’ouvrir\u00a0: aucun navigateur n’est choisi pour ouvrir les liens.'],
    [{ code: 'open_failed', message: 'Le gestionnaire de fichiers n’a pas pu s’ouvrir : dbus absent.', reason: 'folder_failed', detail: 'dbus absent' },
      'The file manager couldn’t open: dbus absent.', 'Le gestionnaire de fichiers n’a pas pu s’ouvrir\u00a0: dbus absent.'],
    // A launch the system failed without a word: the page's own words, never French in an English page.
    [{ code: 'open_failed', message: 'Le lien n’a pas pu s’ouvrir : l’application n’a pas démarré, sans message du système.', reason: 'link_silent' },
      'The link couldn’t open: the application chosen to open links didn’t start, and the system gave no reason.',
      'Le lien n’a pas pu s’ouvrir\u00a0: l’application choisie pour ouvrir les liens n’a pas démarré, et le système n’a pas dit pourquoi.'],
    [{ code: 'open_failed', message: 'Le gestionnaire de fichiers n’a pas pu s’ouvrir : l’application n’a pas démarré, sans message du système.', reason: 'folder_silent' },
      'The file manager couldn’t open: it didn’t start, and the system gave no reason.',
      'Le gestionnaire de fichiers n’a pas pu s’ouvrir\u00a0: il n’a pas démarré, et le système n’a pas dit pourquoi.'],
    [{ code: 'export_failed', message: 'L’export n’a pas pu être écrit : Input/output error.', path: '/home/ana/Downloads', reason: 'failed', detail: 'Input/output error' },
      'The export couldn’t be written to the download folder, /home/ana/Downloads: Input/output error. Mend that folder, then export again.',
      'L’export n’a pas pu être écrit dans le dossier des téléchargements, /home/ana/Downloads\u00a0: Input/output error. Répare ce dossier, puis exporte à nouveau.'],
    [{ code: 'export_failed', message: 'Le dossier personnel est introuvable.', reason: 'no_home' },
      'The export couldn’t be written: Pendro can’t find your home folder (HOME isn’t set where it was started).',
      'L’export n’a pas pu être écrit\u00a0: Pendro ne trouve pas ton dossier personnel (HOME n’est pas défini là où il a été lancé).'],
    // A download folder yet to be made: the folder above it that refused is the one to mend.
    [{ code: 'export_failed', message: 'L’export n’a pas pu être écrit : Permission denied.', path: '/srv/partage/ana/Downloads', reason: 'denied_above', detail: '/srv/partage' },
      'The export couldn’t be written to the download folder, /srv/partage/ana/Downloads: it doesn’t exist, and you aren’t allowed to create it in /srv/partage. Give yourself the right to write in /srv/partage, then export again.',
      'L’export n’a pas pu être écrit dans le dossier des téléchargements, /srv/partage/ana/Downloads\u00a0: il n’existe pas, et tu n’as pas le droit de le créer dans /srv/partage. Donne-toi le droit d’écrire dans /srv/partage, puis exporte à nouveau.'],
    // A folder on the way that stands but cannot be opened: named, with the right it lacks.
    [{ code: 'export_failed', message: 'L’export n’a pas pu être écrit : Permission denied.', path: '/home2/ana/Downloads', reason: 'cannot_open', detail: '/home2/ana' },
      'The export couldn’t be written to the download folder, /home2/ana/Downloads: you aren’t allowed to open the folder /home2/ana, so nothing in it can be reached. Give yourself the right to open /home2/ana (chmod u+x), then export again.',
      'L’export n’a pas pu être écrit dans le dossier des téléchargements, /home2/ana/Downloads\u00a0: tu n’as pas le droit d’ouvrir le dossier /home2/ana, donc rien de ce qu’il contient n’est accessible. Donne-toi le droit d’ouvrir /home2/ana (chmod u+x), puis exporte à nouveau.'],
    // HOME is set, but not as UTF-8 text: it is not said to be missing.
    [{ code: 'export_failed', message: 'Le dossier personnel est introuvable.', reason: 'home_not_utf8' },
      'The export couldn’t be written: Pendro can’t read the path of your home folder (HOME isn’t UTF-8 text where it was started).',
      'L’export n’a pas pu être écrit\u00a0: Pendro ne peut pas lire le chemin de ton dossier personnel (HOME n’est pas du texte UTF-8 là où il a été lancé).'],
    [{ code: 'open_failed', message: 'La base de Pendro n’existe pas encore.', reason: 'no_database' },
      'Pendro’s database doesn’t exist yet.', 'La base de Pendro n’existe pas encore.'],
  ])('of Pendro’s own refusal %j', (error, en, fr) => {
    expect(errorText(error as BridgeError, translator(TEXTS_EN))).toBe(en);
    expect(errorText(error as BridgeError, translator(TEXTS_FR))).toBe(fr);
  });

  // A project refused for what another project has, or for how a folder is written: named from the
  // facts, with what to change; without the facts needed, the code's own text.
  it.each([
    [{ rule: 'name_taken', name: 'marketing', project: 'Marketing' },
      'Another project is already called “Marketing” (names differing only in capitals count as one): pick another name, then save again.',
      'Un autre projet s’appelle déjà «\u00a0Marketing\u00a0» (les majuscules ne comptent pas)\u00a0: choisis un autre nom, puis enregistre à nouveau.'],
    [{ rule: 'folder_taken', folder: '/root/code/app', project: 'Site', archived: false, held: '/root/code/app' },
      'The folder /root/code/app is already linked to the project “Site”: remove it from this project’s folders, then save again. To keep it here instead, remove it from “Site” first (Edit on its card; this form closes), then fill this form in again.',
      'Le dossier /root/code/app est déjà lié au projet «\u00a0Site\u00a0»\u00a0: retire-le des dossiers de ce projet, puis enregistre à nouveau. Pour le garder ici, retire-le d’abord de «\u00a0Site\u00a0» (Modifier sur sa carte\u00a0; ce formulaire se ferme), puis remplis à nouveau ce formulaire.'],
    [{ rule: 'folder_taken', folder: '~/app', project: 'Ancien', archived: true },
      'The folder ~/app is already linked to the archived project “Ancien”: remove it from this project’s folders, then save again. To keep it here instead, restore “Ancien” (under Archived), remove the folder from it (Edit on its card; this form closes), then fill this form in again.',
      'Le dossier ~/app est déjà lié au projet archivé «\u00a0Ancien\u00a0»\u00a0: retire-le des dossiers de ce projet, puis enregistre à nouveau. Pour le garder ici, restaure «\u00a0Ancien\u00a0» (sous Archivés), retire-lui ce dossier (Modifier sur sa carte\u00a0; ce formulaire se ferme), puis remplis à nouveau ce formulaire.'],
    // "~" is no way out on its own: "~code/app" starts with it and is refused again.
    [{ rule: 'folder_relative', folder: '~code/app' },
      'The folder “~code/app” isn’t a full path: write it from the root (/home/…) or from your home folder, starting with ~/ (~/…), then save again.',
      'Le dossier «\u00a0~code/app\u00a0» n’est pas un chemin complet\u00a0: écris-le depuis la racine (/home/…) ou depuis ton dossier personnel, en commençant par ~/ (~/…), puis enregistre à nouveau.'],
    // Two folders pasted with a tab between them: taking the tab out would join them into one.
    [{ rule: 'folder_lines', folder: '/srv/a\t/srv/b' },
      'The folder “/srv/a\t/srv/b” holds a tab or another control character: to link several folders, put each on its own line, or separate them with commas; take out any other such character. Then save again.',
      'Le dossier «\u00a0/srv/a\t/srv/b\u00a0» contient une tabulation ou un autre caractère de contrôle\u00a0: pour lier plusieurs dossiers, mets chacun sur sa propre ligne, ou sépare-les par des virgules\u00a0; enlève tout autre caractère de ce genre. Puis enregistre à nouveau.'],
    [{ rule: 'folder_long', folder: '/xyz' },
      'A folder holds 500 characters at most, and “/xyz” is longer: shorten it, then save again.',
      'Un dossier tient en 500 caractères au plus, et «\u00a0/xyz\u00a0» est plus long\u00a0: raccourcis-le, puis enregistre à nouveau.'],
    // Written otherwise in the project that has it: said as it is written there.
    [{ rule: 'folder_taken', folder: '/home/ana/app', project: 'Site', archived: false, held: '~/app' },
      'The folder /home/ana/app is already linked to the project “Site”: remove it from this project’s folders, then save again. To keep it here instead, remove it from “Site” first (Edit on its card; this form closes), then fill this form in again. “Site” writes it ~/app.',
      'Le dossier /home/ana/app est déjà lié au projet «\u00a0Site\u00a0»\u00a0: retire-le des dossiers de ce projet, puis enregistre à nouveau. Pour le garder ici, retire-le d’abord de «\u00a0Site\u00a0» (Modifier sur sa carte\u00a0; ce formulaire se ferme), puis remplis à nouveau ce formulaire. «\u00a0Site\u00a0» l’écrit ~/app.'],
    [undefined, TEXTS_EN['error.invalid_project'], TEXTS_FR['error.invalid_project']],
    [{ rule: 'folder_taken', folder: '/srv' }, TEXTS_EN['error.invalid_project'], TEXTS_FR['error.invalid_project']],
    [{ rule: 'goal', name: 'x' }, TEXTS_EN['error.invalid_project'], TEXTS_FR['error.invalid_project']],
    [{ rule: 'name_taken', name: 7 }, TEXTS_EN['error.invalid_project'], TEXTS_FR['error.invalid_project']],
  ])('of a project refused with %j', (facts, en, fr) => {
    const error = { code: 'invalid_project', message: 'Projet invalide : x.', facts } as BridgeError;
    expect(errorText(error, translator(TEXTS_EN))).toBe(en);
    expect(errorText(error, translator(TEXTS_FR))).toBe(fr);
  });

  // Pendro does not ship its companion, and install.sh refuses a folder that is not new, empty or
  // its own, or whose path holds "%": no text sends the user to a reinstall that cannot help, and a
  // reinstall comes with Pendro quit first (a copy started while it runs hands over to it).
  it.each([
    ['error.cli_missing', null], ['error.cli_missing.not_found', null],
    ['error.cli_unstable', 'bash scripts/install.sh'],
    ['error.autostart_unlaunchable', 'bash scripts/install.sh --prefix '],
    ['updates.refused.update_folder_not_own', 'bash scripts/install.sh --prefix '],
    ['updates.refused.move_out', 'bash scripts/install.sh --prefix '],
  ])('%s offers only a way that works, in that order', (key, command) => {
    for (const [texts, quit, start] of [[TEXTS_EN, /quit Pendro/i, /start (it|Pendro) (again )?from the applications menu/], [TEXTS_FR, /quitte Pendro/i, /(relance|lance)-le depuis le menu des applications/]] as const) {
      const text = texts[key];
      expect(text).not.toMatch(/Reinstall Pendro\.|Réinstalle Pendro\.|Reinstall the app|Réinstalle l’app|~\/\.local\/opt\/pendro|system’s packages|paquets/);
      if (command == null) {
        expect(text).toMatch(/link|lien/);
        continue;
      }
      const at = text.indexOf(command);
      expect(at).toBeGreaterThan(text.search(quit));
      expect(text.search(quit)).toBeGreaterThan(-1);
      expect(text.search(start)).toBeGreaterThan(at);
      if (command.endsWith('--prefix ')) expect(text).toMatch(/new or empty folder whose path (holds no “%”|is UTF-8 text with no “%”)|dossier nouveau ou vide dont le chemin (ne contient pas|est du texte UTF-8 sans) «\u00a0%\u00a0»/);
    }
  });

  // A copy run from a build folder still refuses once Pendro is installed, and a Pendro started from
  // the menu while it runs only hands over to it: the install is followed by quitting this copy, then
  // starting the installed one.
  it.each([
    [TEXTS_EN, ['in Pendro’s source folder, run bash scripts/install.sh', 'then quit this copy', 'and start Pendro from the applications menu.']],
    [TEXTS_FR, ['dans le dossier source de Pendro, exécute bash scripts/install.sh', 'puis quitte cette copie', 'et lance Pendro depuis le menu des applications.']],
  ])('a copy run from a build folder is told the install and what follows it, in that order', (texts, steps) => {
    const text = texts['updates.refused.update_not_installed'];
    const at = steps.map((step) => text.indexOf(step));
    expect(at.every((place) => place > -1), text).toBe(true);
    expect(at).toEqual([...at].sort((a, b) => a - b));
    expect(text.endsWith(steps[steps.length - 1])).toBe(true);
  });

  it.each([
    [TEXTS_EN, 'Launch at login can’t write its entry: /home/ana/.config/autostart/com.brovi.pendro.desktop is in the way. '
      + 'Move it elsewhere, then turn this on again.'],
    [TEXTS_FR, 'Le lancement à la connexion ne peut pas écrire son entrée\u00a0: /home/ana/.config/autostart/com.brovi.pendro.desktop '
      + 'occupe sa place. Déplace-le ailleurs, puis réactive ce réglage.'],
  ])('names what is in the way of the login entry, where a retry cannot help', (texts, expected) => {
    const path = '/home/ana/.config/autostart/com.brovi.pendro.desktop';
    expect(errorText({ code: 'autostart_blocked', message: 'occupe la place', path } as BridgeError, translator(texts))).toBe(expected);
  });
});

describe('LanguageService', () => {
  afterEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it('follows the browser until a choice is stored, and keeps the choice', () => {
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('en-US');
    const first = new LanguageService();
    expect(first.language()).toBe('en');
    expect(localStorage.getItem('pendro:lang')).toBeNull();
    first.set('fr');
    expect(first.t()('popover.idle')).toBe('rien en cours');
    expect(new LanguageService().language()).toBe('fr');
  });

  it('reads a Canadian French browser as French and ignores an unknown stored value', () => {
    localStorage.setItem('pendro:lang', 'de');
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('fr-CA');
    expect(new LanguageService().language()).toBe('fr');
  });
});
