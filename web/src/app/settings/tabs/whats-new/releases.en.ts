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
  '1.1.0': {
    title: 'Projects and the assistant',
    notes: [
      {
        text: 'Projects: each one keeps its parent tasks, its subtasks, its daily goal and its folders.',
        how: 'Settings › Projects, then “New project”.',
      },
      {
        text: 'On the first opening of the day, Pendro asks which project you are working on.',
        how: 'Settings › General: turn on “Ask for the project at start-up”.',
      },
      {
        text: 'Claude Code starts and stops your lots by itself when it works in a folder linked to a project.',
        how: 'Settings › Integrations: turn on the AI integration, then install the hooks.',
      },
      {
        text: 'An extension for Claude Desktop lets it read your stopwatch and start a lot.',
        how: 'Settings › Integrations, then “Download the extension”.',
      },
      {
        text: 'Reminders: a day to close, a forgotten lot, time away from the screen.',
        how: 'Settings › General, the Day and Absence sections.',
      },
      {
        text: 'A problem, an idea? Send it to us without leaving Pendro.',
        how: 'Settings › About, then “Report”.',
      },
      {
        text: 'The statistics export as CSV or JSON, with exact times.',
        how: 'Settings › Stats, pick a period, then “CSV” or “JSON”.',
      },
      {
        text: 'A lot still running at midnight carries on into the new day instead of leaving the list.',
        how: 'Leave a lot running past midnight, then open Settings › Day.',
      },
      {
        text: 'Undo also takes back the last break added to the day.',
        how: 'Settings › Day: add a break, then Ctrl+Z.',
      },
      {
        text: 'On Sunday evening, the Week tab no longer jumps to the next week.',
        how: 'Open Settings › Week on a Sunday evening: the week shown is yours.',
      },
      {
        text: 'When the database is busy, the form keeps what you typed and “Retry” picks up where you were.',
        how: 'If the “database busy” message shows, click “Retry”.',
      },
    ],
  },
  '1.0.0': {
    title: 'Pendro 1.0',
    notes: [
      {
        text: 'Closing the day gives a summary ready to paste, line by line, with the total and the breaks.',
        how: 'Settings › Day, then “Close the day”.',
      },
      {
        text: 'The Week tab shows your time day by day and what is left to enter.',
        how: 'Settings › Week; click a day in the chart to see it alone.',
      },
      {
        text: 'Statistics: total, average, hours per week, the longest tasks and your rhythm.',
        how: 'Settings › Stats, then pick a period.',
      },
      {
        text: 'The countdown: a lot can stop at a set time, and Pendro rings at the end.',
        how: 'Before starting, pick an end or “in 1 h”.',
      },
      {
        text: 'Keyboard shortcuts: Ctrl+Enter starts, Ctrl+S stops, Ctrl+, opens the settings.',
        how: 'Settings › Shortcuts lists them all.',
      },
      {
        text: 'Parent tasks can be pinned and given a label and a colour in their own tab.',
        how: 'Settings › Parent tasks, then “Pin”.',
      },
      {
        text: 'Absences: leave and time off in lieu count towards the goal, and so do public holidays.',
        how: 'Settings › Day, then “Mark leave”.',
      },
      {
        text: 'Your last lots restart in one click from the top of the form.',
        how: 'Open Pendro with nothing running: the “Resume” list is at the top.',
      },
      { text: 'Durations read in hours and minutes everywhere, in the same monospaced type.' },
    ],
  },
  '0.2.0': {
    title: 'Updates and breaks',
    notes: [
      {
        text: 'Pendro updates itself: a new signed version shows in the window and installs in one click.',
        how: 'Settings › Updates, then “Check”.',
      },
      {
        text: 'The Day tab lists the day’s entries: add one, correct a time or remove it.',
        how: 'Settings › Day, then “Add a forgotten entry”, or click an entry.',
      },
      {
        text: 'Pause sets a lot aside without stopping it; “Resume” goes on with the same lot.',
        how: 'While a lot runs, click “Pause”, then “Resume”.',
      },
    ],
  },
  '0.1.0': {
    title: 'First stopwatch',
    notes: [
      {
        text: 'A stopwatch always one click away: start a lot on a parent task and a subtask, stop it when you are done.',
        how: 'Click Pendro’s icon, type the parent task’s ID, then “Start”.',
      },
    ],
  },
};
