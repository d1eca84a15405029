/** One choice of a segmented control or a stepper; values are compared by identity. */
export interface Option<T = unknown> {
  value: T;
  label: string;
}

export interface SidebarTab {
  id: string;
  label: string;
  icon: string;
  group?: string;
  end?: boolean;
  dot?: boolean;
  dotLabel?: string;
}
