// What the layout checks visit, in Chromium (layout.test.ts) and in WebKitGTK (webkit-layout.test.ts) alike.

export const LANGUAGES = ['fr', 'en'] as const;

/** Every state of the popover that changes its texts, each looked at in its 340 px window. */
export const POPOVER_STATES = ['timer-running', 'timer-ringing', 'running', 'paused', 'idle', 'timer-launch', 'claude-launched', 'switching', 'project-startup'];
