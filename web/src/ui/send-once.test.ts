import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { sendOnce } from './send-once';

/** A form whose requests are answered when the test says so. */
@Component({ template: '' })
class Form {
  readonly sending = sendOnce();
  readonly asked: { answer: () => void; refuse: (error: Error) => void }[] = [];

  submit(): Promise<void> {
    return this.sending.send(
      () => new Promise<void>((answer, refuse) => this.asked.push({ answer, refuse })),
    );
  }
}

function setUp() {
  const fixture = TestBed.createComponent(Form);
  return { fixture, form: fixture.componentInstance };
}

describe('sendOnce', () => {
  afterEach(() => TestBed.resetTestingModule());

  it('sends nothing from a press until the page has drawn its answer, then sends again', async () => {
    const { form } = setUp();
    const first = form.submit();
    void form.submit();
    expect(form.asked).toHaveLength(1);
    expect(form.sending.pending()).toBe(true);

    form.asked[0].answer();
    await first;
    // Answered, but the page still shows the form as it was: a press there is the double click's second.
    void form.submit();
    expect(form.asked).toHaveLength(1);
    expect(form.sending.pending()).toBe(true);

    TestBed.tick();
    expect(form.sending.pending()).toBe(false);
    void form.submit();
    expect(form.asked).toHaveLength(2);
  });

  it('a request that fails is passed on, and the form can send again once its error is drawn', async () => {
    const { form } = setUp();
    const first = form.submit();
    form.asked[0].refuse(new Error('refused'));
    await expect(first).rejects.toThrow('refused');
    void form.submit();
    expect(form.asked).toHaveLength(1);

    TestBed.tick();
    void form.submit();
    expect(form.asked).toHaveLength(2);
  });

  it('a form closed while its request runs takes the answer without a fault', async () => {
    const { fixture, form } = setUp();
    const first = form.submit();
    fixture.destroy();
    form.asked[0].answer();
    await expect(first).resolves.toBeUndefined();
    expect(() => TestBed.tick()).not.toThrow();
  });
});
