/** Layout shared by the settings tabs: cards, rows, headings, placeholders, swatches and file paths or commands to select. */
export const TAB_STYLES = `
  :host { display: flex; flex-direction: column; gap: var(--space-sm); min-height: 0; }
  .card {
    border: 1px solid var(--color-border-subtle); border-radius: var(--radius-card);
    background: var(--color-bg-surface); padding: var(--space-sm); display: flex; flex-direction: column; gap: var(--space-xs);
  }
  .head { display: flex; flex-wrap: wrap; align-items: center; justify-content: space-between; gap: var(--space-xs) var(--space-sm); }
  .muted { color: var(--color-text-muted); font-size: var(--font-size-xs); line-height: 1.4; }
  .mono { font-family: var(--font-mono); }
  .path { font-size: var(--font-size-xs); user-select: text; overflow-wrap: anywhere; white-space: pre-wrap; color: var(--color-text-secondary); }
  .row { display: flex; align-items: center; gap: var(--space-xs); min-width: 0; }
  .grow { flex: 1; min-width: 0; }
  .ellipsis { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
  .swatch { width: 10px; height: 10px; border-radius: 3px; flex-shrink: 0; }
  .title { font-size: var(--font-size-md); font-weight: 600; }
  .actions { display: flex; gap: var(--space-2xs); flex-wrap: wrap; align-items: center; }
  .skeleton { display: flex; flex-direction: column; gap: var(--space-xs); }
  .skeleton span { display: block; height: 28px; border-radius: var(--radius-sm); background: var(--color-bg-raised); }
  .skeleton span.heading { height: 12px; width: 40%; margin-top: var(--space-xs); }
  .dashed {
    border: 1px dashed var(--color-border-default); border-radius: var(--radius-md); background: transparent;
    color: var(--color-text-secondary); font: inherit; padding: var(--space-xs); cursor: pointer; width: 100%;
  }
  .dashed:disabled { opacity: .5; cursor: default; }
  .sr-only { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0); white-space: nowrap; }
  ul { list-style: none; margin: 0; padding: 0; }
`;
