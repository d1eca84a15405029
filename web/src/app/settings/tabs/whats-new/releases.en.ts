// English texts of the release log, note by note in the same order. Imported on demand only.

export interface ReleaseOverlay {
  title: string;
  notes: { text: string; how?: string }[];
}

export const RELEASES_EN: Readonly<Record<string, ReleaseOverlay>> = {
  '1.1.1': {
    title: 'Pendro on Linux',
    notes: [
      {
        text: 'The stopwatch lives in the notification area: one lot at a time, paused or stopped from the menu or the window.',
        how: 'Click Pendro’s icon, choose a parent task and a subtask, then “Start”.',
      },
      {
        text: 'Super+K then a key stops, pauses or restarts the last lot from any application.',
        how: 'Turn on “Global shortcuts” in Settings › Shortcuts, then try Super+K followed by P.',
      },
      {
        text: 'The day closes with a summary ready to paste, rounded if you wish.',
        how: 'Settings › Day, then “Close the day” and “Copy”.',
      },
      {
        text: 'The week and the statistics show your time per day, project and task, with a CSV or JSON export.',
        how: 'Open the Week and Stats tabs of Settings.',
      },
      {
        text: 'Projects group their tasks, their goal and the folders where the assistant works for them.',
        how: 'Settings › Projects, then “New project”.',
      },
      {
        text: 'Claude Code and Claude Desktop can start and stop your lots through the pendro program.',
        how: 'Settings › Integrations: turn on the AI integration, then install the hooks.',
      },
      { text: 'Reminders tell you of a day to close, a forgotten lot, a finished countdown or time away from the screen.' },
      { text: 'Signed updates install in one click, and Pendro relaunches by itself.' },
    ],
  },
};
