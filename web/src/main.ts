import { bootstrapApplication } from '@angular/platform-browser';
import { appConfig } from './app/app.config';
import { PopoverComponent } from './app/popover/popover.component';

bootstrapApplication(PopoverComponent, appConfig).catch((err: unknown) => console.error(err));
