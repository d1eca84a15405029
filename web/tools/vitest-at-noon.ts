// Unit tests that open a preview scenario build its demo day back from the real clock, like the
// browser suites: the run moves to the zone in which it starts at noon before any worker starts,
// and the workers inherit it.
import { runAtMidday } from '../e2e/support/midday';

export default function setup(): void {
  runAtMidday();
}
