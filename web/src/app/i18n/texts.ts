import { BridgeError, factsOf } from '../bridge/bridge-error';

/** A text table: key to text, the same keys in every language. */
export type Texts = Readonly<Record<string, string>>;

/** Gives the text of a key in the current language; an unknown key gives the empty text. */
export type Translate = (key: string) => string;

export function translator(table: Texts): Translate {
  return (key) => table[key] ?? '';
}

const PLACEHOLDER = /\{(\w+)\}/g;

/** Fills "{name}" placeholders; a placeholder without a value stays as it is, braces included. */
export function fill(text: string, values: Readonly<Record<string, string | number>>): string {
  return text.replace(PLACEHOLDER, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(values, name) ? String(values[name]) : whole,
  );
}

/**
 * A label and its value joined by a colon as the language writes it: "Mon 14 Dec: 4 h 35",
 * "lun. 14 déc. : 4 h 35" (a no-break space before the French colon, so that it never starts a line).
 */
export function labelled(t: Translate, label: string, value: string): string {
  return fill(t('punct.labelled'), { label, value });
}

const CODES_WITH_OWN_TEXT = [
  'already_running', 'nothing_running', 'nothing_to_resume', 'same_lot', 'in_future', 'too_old',
  'clock_behind', 'invalid_monday_id', 'invalid_name', 'invalid_time', 'invalid_timer', 'no_timer',
  'reference_missing', 'db_unavailable', 'db_newer', 'overlap', 'invalid_setting', 'cli_missing',
  'cli_failed', 'cli_unstable', 'autostart_failed', 'autostart_unlaunchable', 'autostart_blocked', 'open_failed', 'crosses_midnight',
  'empty_entry', 'entry_not_found', 'day_not_open', 'day_not_closed', 'day_empty', 'running_lot_on_close', 'copy_failed',
  'parent_not_found', 'subtask_not_found', 'name_taken', 'main_subtask', 'invalid_project',
  'project_not_found', 'default_project', 'invalid_absence', 'invalid_pause', 'nothing_to_undo',
  'undo_stale', 'day_closed', 'invalid_export', 'export_failed', 'internal', 'no_shell',
] as const;

/** Error code to text key. Codes left out (invalid_date, no_previous_lot, log_unavailable) show the native message. */
export const ERROR_TEXT_KEYS: Readonly<Record<string, string>> = {
  ...Object.fromEntries(CODES_WITH_OWN_TEXT.map((code) => [code, `error.${code}`])),
  report_offline: 'about.report.offline',
  report_invalid: 'about.report.invalid',
  report_rate: 'about.report.rate',
  report_no_key: 'about.report.noKey',
  report_unavailable: 'about.report.unavailable',
};

/** The text shown for a native error in the current language. */
export function errorText(error: BridgeError, t: Translate): string {
  if (error.words) return fill(t(error.words.key), error.words.values);
  const key = Object.prototype.hasOwnProperty.call(ERROR_TEXT_KEYS, error.code) ? ERROR_TEXT_KEYS[error.code] : undefined;
  if (key === undefined) return error.message;
  const project = error.code === 'invalid_project' ? projectRefusalText(error, t) : '';
  if (project !== '') return project;
  const { path, reason, detail } = error as BridgeError & NativeFacts;
  // Pendro's own refusal in one of its code's situations has words of its own, filled with its
  // facts: the path it names, the system's description.
  const situated = typeof reason === 'string' ? t(`${key}.${reason}`) : '';
  if (situated !== '') return fill(situated, { path: typeof path === 'string' ? path : '', detail: typeof detail === 'string' ? detail : '' });
  // The companion program's own output, and why a link or a file could not be opened (no browser
  // chosen, no file manager), say more than the generic text, which only invites a vain retry.
  if ((error.code === 'cli_failed' || error.code === 'open_failed') && error.message.trim() !== '') return error.message.trim();
  // What stands in the way is named by the refusal's path.
  return typeof path === 'string' ? fill(t(key), { path }) : t(key);
}

/**
 * A project refused for a name or a folder another project has, or a folder line written so that
 * no folder can be read from it: named, with the change that lets it through. Empty without facts
 * the page has words for, which leaves the code's own text.
 */
function projectRefusalText(error: BridgeError, t: Translate): string {
  const facts = factsOf(error);
  const needed = facts.rule !== undefined && Object.prototype.hasOwnProperty.call(PROJECT_FACTS_NEEDED, facts.rule) ? PROJECT_FACTS_NEEDED[facts.rule] : undefined;
  if (needed === undefined || needed.some((fact) => facts[fact] === undefined)) return '';
  // An archived project is restored before its folders can be edited.
  const situation = facts.rule === 'folder_taken' && facts.archived === true ? 'folder_taken_archived' : facts.rule;
  // A name taken is named as the other project writes it, which may differ in capitals.
  const values = { name: facts.name ?? '', folder: facts.folder ?? '', project: facts.project ?? facts.name ?? '' };
  const text = fill(t(`error.invalid_project.${situation}`), values);
  // The other project may write the folder otherwise ("~/x" for "/home/ana/x"): said where it is looked for.
  if (facts.rule !== 'folder_taken' || facts.held === undefined || facts.held === facts.folder) return text;
  return `${text} ${fill(t('error.invalid_project.held'), { ...values, held: facts.held })}`;
}

/** The facts each project refusal's words are filled with. */
const PROJECT_FACTS_NEEDED: Readonly<Record<string, readonly ('name' | 'folder' | 'project')[]>> = {
  name_taken: ['name'],
  folder_taken: ['folder', 'project'],
  folder_relative: ['folder'],
  folder_lines: ['folder'],
  folder_long: ['folder'],
};

/** What the native side may send beside a refusal's code, for the page to word it. */
interface NativeFacts {
  path?: unknown;
  reason?: unknown;
  detail?: unknown;
}
