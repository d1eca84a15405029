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
      'The pendro program can’t be found (/opt/p/bin/pendro). Reinstall Pendro.',
      'Le programme pendro est introuvable (/opt/p/bin/pendro). Réinstalle Pendro.'],
    [{ code: 'cli_missing', message: 'Le programme pendro est introuvable : l’app ne sait pas où elle est (gone).', reason: 'own_path_unknown', detail: 'gone' },
      'The pendro program can’t be found: Pendro can’t tell which folder it runs from (gone). Reinstall Pendro.',
      'Le programme pendro est introuvable\u00a0: Pendro ne sait pas depuis quel dossier il tourne (gone). Réinstalle Pendro.'],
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
    [{ code: 'open_failed', message: 'La base de Pendro n’existe pas encore.', reason: 'no_database' },
      'Pendro’s database doesn’t exist yet.', 'La base de Pendro n’existe pas encore.'],
  ])('of Pendro’s own refusal %j', (error, en, fr) => {
    expect(errorText(error as BridgeError, translator(TEXTS_EN))).toBe(en);
    expect(errorText(error as BridgeError, translator(TEXTS_FR))).toBe(fr);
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
