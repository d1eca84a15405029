// The keyboard alone in WebKitGTK, the engine the program draws with (its focus rules and its
// :focus-visible differ from Chromium's): the Day tab's rows, the Week tab's steps, and the focus
// ring of every control met on the way, in every theme and accent.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { ringFaults } from './support/keyboard';
import {
  closingByKeyboard, dayFormsByKeyboard, dayRowsByKeyboard, pauseResumeByKeyboard, projectEditByKeyboard, startByShortcut,
  steppersByKeyboard, weekStepsByKeyboard,
} from './support/keyboard-paths';
import { useWebKit } from './support/webkit';

const webkit = useWebKit();

const POPOVER = { width: 340, height: 560 };
const SETTINGS = { width: 640, height: 560 };

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('keyboard alone in WebKitGTK', () => {
  it('day tab: an entry is edited and deleted from the keyboard, and the focus comes back where it was', async () => {
    const page = await webkit.open('day', 'fr', SETTINGS);
    await page.waitFor('app-day-tab .groups [data-key]');
    await settle(500);
    await dayRowsByKeyboard(page, 'fr');
  });

  it('week tab: “previous week” keeps the focus through the load and steps week after week', async () => {
    const page = await webkit.open('week', 'en', SETTINGS);
    await page.waitFor('[role="tablist"]');
    await page.click('tab', 'Week');
    await page.waitFor('app-week-tab .bar-button');
    await settle(500);
    await weekStepsByKeyboard(page, 'en');
  });

  it('popover: Pause and Resume take each other’s place under the focus; Ctrl+Enter leaves the focus on Stop', async () => {
    const running = await webkit.open('running', 'en', POPOVER);
    await running.waitFor('app-running-view .actions button');
    await settle(500);
    await pauseResumeByKeyboard(running);
    const idle = await webkit.open('idle', 'en', POPOVER);
    await idle.waitFor('app-start-view p-recent-pill button');
    await settle(500);
    await startByShortcut(idle);
  });

  it('general tab: a stepper at its end hands the focus to its other button', async () => {
    const page = await webkit.open('settings-ai-on', 'en', SETTINGS);
    await page.waitFor('app-general-tab p-stepper');
    await settle(500);
    await steppersByKeyboard(page);
  });

  it('day tab: the closing pane and its question hold the focus, the break form and Undo leave it on a control', async () => {
    const closing = await webkit.open('day', 'en', SETTINGS);
    await closing.waitFor('app-day-tab .groups [data-key]');
    await settle(500);
    await closingByKeyboard(closing);
    const forms = await webkit.open('day', 'en', SETTINGS);
    await forms.waitFor('app-day-tab .groups [data-key]');
    await settle(500);
    await dayFormsByKeyboard(forms);
  });

  it('projects tab: Escape and Save in a project’s form give the focus back to its Edit button', async () => {
    const page = await webkit.open('projects', 'en', SETTINGS);
    await page.waitFor('app-projects-tab section.card');
    await settle(500);
    await projectEditByKeyboard(page);
  });

  it('the focus ring reads at 3 : 1 or more in every theme and accent, against a filled control’s fill too, and is neither cut nor faded nor runs through text', async () => {
    const faults: Record<string, string[]> = {};
    const popover = await webkit.open('idle', 'fr', POPOVER);
    await popover.waitFor('app-start-view input');
    await settle(500);
    faults['popover'] = await ringFaults(popover, 40);
    const running = await webkit.open('running', 'en', POPOVER);
    await running.waitFor('app-running-view .actions button');
    await settle(500);
    faults['running'] = await ringFaults(running, 40);
    const closing = await webkit.open('day', 'en', SETTINGS);
    await closing.waitFor('app-day-tab .footer button');
    await settle(300);
    await closing.click('button', 'Close the day');
    await closing.waitFor('app-day-summary .actions');
    await settle(500);
    faults['closing'] = await ringFaults(closing, 60);
    for (const tab of ['General', 'Appearance', 'Day', 'Projects']) {
      const page = await webkit.open('day', 'en', SETTINGS);
      await page.waitFor('[role="tablist"]');
      await page.click('tab', tab);
      await settle(500);
      faults[tab] = await ringFaults(page, 60);
    }
    assert.deepEqual(Object.fromEntries(Object.entries(faults).filter(([, f]) => f.length > 0)), {});
  });
});
