import { TEXTS_EN, translator } from '../../../i18n';
import { checkReport, EMPTY_REPORT, reportDraft, reportFailureText, validEmail } from './report-form';

const t = translator(TEXTS_EN);

describe('report form', () => {
  it('checks the title, the message and the address', () => {
    expect(checkReport({ ...EMPTY_REPORT, title: ' ab ', message: 'x' }).title).toBe('about.report.error.title');
    expect(checkReport({ ...EMPTY_REPORT, title: 'x'.repeat(121), message: ' ' })).toEqual({
      title: 'about.report.error.titleLong', message: 'about.report.error.message', email: null,
    });
    expect(checkReport({ ...EMPTY_REPORT, title: 'abc', message: 'x', email: 'me@host' }).email).toBe('about.report.error.email');
  });

  it.each([
    ['me@pendro.app', true], ['me@host', false], ['me@.host.app', false], ['me@host.app.', false], ['a b@host.app', false],
    ['me@@host.app', false], [`${'a'.repeat(250)}@b.fr`, false],
  ])('reads %j as an address: %s', (text, ok) => expect(validEmail(text)).toBe(ok));

  it('sends the version only with the system and when it is a version, and an empty address as null', () => {
    const form = { ...EMPTY_REPORT, title: ' Crash ', message: ' It fell \n', email: ' ' };
    expect(reportDraft(form, '1.1.1')).toEqual({ kind: 'bug', title: 'Crash', message: 'It fell', include_system: true, version: '1.1.1', email: null });
    expect(reportDraft({ ...form, includeSystem: false }, '1.1.1').version).toBeNull();
    expect(reportDraft(form, '…').version).toBeNull();
  });

  it.each([
    [{ code: 'report_invalid', message: 'title, description, title' }, 'Some fields were refused: Title, Message'],
    [{ code: 'report_invalid', message: ' , ' }, 'Some fields were refused'],
    [{ code: 'report_invalid', message: 'colour' }, 'Some fields were refused: colour'],
    [{ code: 'report_unavailable', message: ' 503 ' }, 'The report service is unavailable (503)'],
    [{ code: 'report_offline', message: 'x' }, TEXTS_EN['about.report.offline']],
    [{ code: 'internal', message: '' }, TEXTS_EN['error.internal']],
  ])('words the failure %j as %j', (error, text) => expect(reportFailureText(error, t)).toBe(text));
});
