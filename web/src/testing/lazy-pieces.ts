// Set up before every test file: the pieces of the page that load lazily (the settings screen, the
// English release notes, the sparkles) are loaded before its first test, and no test ends while a
// piece it started is still loading. A screen a test opens starts them by itself (the settings
// screen's code is asked for as the window grows, the English notes as What's new shows): one still
// loading when the run's environment ends fails the run, however the test went, and a busy machine
// loads them late enough for that.

beforeAll(async () => {
  await Promise.all([
    import('../app/settings/screen/settings.component'),
    import('../app/settings/tabs/whats-new/releases.en'),
    import('../ui/sparkles/sparkles.component'),
  ]);
});

afterEach(async () => {
  await vi.dynamicImportSettled();
});
