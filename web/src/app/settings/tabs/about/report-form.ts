import type { BridgeError } from '../../../bridge/bridge-error';
import type { Draft } from '../../../bridge/wire';
import { labelled, Translate } from '../../../i18n';

export const TITLE_LIMIT = 120;
export const MESSAGE_LIMIT = 10_000;
const EMAIL_LIMIT = 254;

export interface ReportForm {
  kind: 'bug' | 'idea';
  title: string;
  message: string;
  email: string;
  includeSystem: boolean;
}

export const EMPTY_REPORT: ReportForm = { kind: 'bug', title: '', message: '', email: '', includeSystem: true };

export interface ReportChecks {
  title: string | null;
  message: string | null;
  email: string | null;
}

const codePoints = (text: string) => [...text].length;

// Local part, "@", then a dotted domain that neither starts nor ends with a dot.
const EMAIL = /^[^\s@]+@[^\s@.][^\s@]*\.[^\s@]*[^\s@.]$/;

export function validEmail(text: string): boolean {
  return text.length <= EMAIL_LIMIT && EMAIL.test(text);
}

/** The message key of each field that fails, or null. */
export function checkReport(form: ReportForm): ReportChecks {
  const title = form.title.trim();
  const message = form.message.trim();
  const email = form.email.trim();
  return {
    title: codePoints(title) < 3 ? 'about.report.error.title' : codePoints(title) > TITLE_LIMIT ? 'about.report.error.titleLong' : null,
    message: message === '' ? 'about.report.error.message' : codePoints(message) > MESSAGE_LIMIT ? 'about.report.error.messageLong' : null,
    email: email !== '' && !validEmail(email) ? 'about.report.error.email' : null,
  };
}

export function reportDraft(form: ReportForm, version: string): Draft {
  const email = form.email.trim();
  return {
    kind: form.kind,
    title: form.title.trim(),
    message: form.message.trim(),
    include_system: form.includeSystem,
    version: form.includeSystem && /^\d/.test(version) ? version : null,
    email: email === '' ? null : email,
  };
}

/**
 * What a refusal calls each field the service names: the field alone, without the marker its label
 * may carry (the address's " · optional" is no part of what was refused).
 */
const FIELD_NAMES: Readonly<Record<string, string>> = {
  type: 'about.report.field.type',
  title: 'about.report.field.title',
  description: 'about.report.field.message',
  details: 'about.report.field.message',
  email: 'about.report.field.emailName',
  version: 'about.report.field.version',
};

/** What the dialog says when the report service refuses or cannot be reached. */
export function reportFailureText(error: BridgeError, t: Translate): string {
  const message = error.message.trim();
  switch (error.code) {
    case 'report_offline':
      return t('about.report.offline');
    case 'report_rate':
      return t('about.report.rate');
    case 'report_no_key':
      return t('about.report.noKey');
    case 'report_invalid': {
      const names = [
        ...new Set(
          message
            .split(',')
            .map((k) => k.trim())
            .filter((k) => k !== '')
            .map((k) => (Object.prototype.hasOwnProperty.call(FIELD_NAMES, k) ? t(FIELD_NAMES[k]) : k)),
        ),
      ];
      return names.length ? labelled(t, t('about.report.invalid'), names.join(', ')) : t('about.report.invalid');
    }
    case 'report_unavailable':
      return message ? `${t('about.report.unavailable')} (${message})` : t('about.report.unavailable');
    default:
      return message || t('error.internal');
  }
}
