import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'app-day-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: ``,
})
export class DayTabComponent {}
