/** The colour of a project's dot; an unset colour is neutral. */
const PROJECT_COLOURS = [
  '--color-project-blue', '--color-project-coral', '--color-project-jade', '--color-project-pink',
  '--color-status-warning', '--color-accent-fill',
];

export function projectColourVar(color: number | null | undefined): string {
  const name = color !== null && color !== undefined ? PROJECT_COLOURS[color] : undefined;
  return `var(${name ?? '--color-icon-default'})`;
}
