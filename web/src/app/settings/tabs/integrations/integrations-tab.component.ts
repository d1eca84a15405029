import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';
import { AlertComponent, ButtonComponent, PopDirective, SectionTitleComponent, SettingRowComponent, SwitchComponent } from '../../../../ui';
import { BridgeError, toBridgeError } from '../../../bridge/bridge-error';
import { PendroApi } from '../../../bridge/pendro-api';
import type { SettingsSnapshot } from '../../../bridge/wire';
import { errorText, LanguageService } from '../../../i18n';
import { SettingsStore } from '../../stores';
import { TAB_STYLES } from '../shared/tab-styles';
import { IntegrationCardComponent } from './integration-card.component';
import { extensionCard, hooksCard } from './integration-cards';

@Component({
  selector: 'app-integrations-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AlertComponent, ButtonComponent, IntegrationCardComponent, PopDirective, SectionTitleComponent, SettingRowComponent, SwitchComponent],
  template: `
    <p-setting-row [pPop]="0" labelId="i-ai" [title]="t()('settings.ai.title')" [hint]="t()('settings.ai.hint')">
      <p-switch [checked]="snapshot().ai_integration" labelledby="i-ai" [disabled]="store.stale()" (toggled)="store.set('ai_integration', $event)" />
    </p-setting-row>
    <p-section-title [pPop]="1" [title]="t()('settings.integrations.claude')" />
    <app-integration-card [pPop]="2" cardId="card-code" icon="term" [title]="t()('settings.code.title')" [detail]="t()('settings.code.detail')"
                          [status]="t()(hooks().status)" [tone]="hooks().tone" [off]="!on()">
      <p-button actions variant="secondary" size="sm" [compact]="true" [disabled]="!on() || store.stale()" (pressed)="installOrRemove()">
        {{ t()(hooks().action === 'install' ? 'settings.code.install' : 'settings.code.uninstall') }}
      </p-button>
      @if (hooksError(); as message) { <p-alert>{{ message }}</p-alert> }
    </app-integration-card>
    <app-integration-card [pPop]="3" cardId="card-desktop" icon="app" [title]="t()('settings.desktop.title')" [detail]="t()(extension().detail)"
                          [status]="t()(extension().status)" [tone]="extension().tone" [off]="!on()">
      <p-button actions variant="secondary" size="sm" [compact]="true" icon="external-link" [disabled]="!on()" (pressed)="download()">
        {{ t()('settings.desktop.download') }}
      </p-button>
      @if (linkError(); as error) { <p-alert>{{ errorOf(error) }}</p-alert> }
      @if (extension().howTo && on()) { <p-alert kind="info">{{ t()('settings.desktop.howto') }}</p-alert> }
    </app-integration-card>
  `,
  styles: [TAB_STYLES],
})
export class IntegrationsTabComponent {
  readonly snapshot = input.required<SettingsSnapshot>();
  protected readonly store = inject(SettingsStore);
  protected readonly t = inject(LanguageService).t;
  private readonly api = inject(PendroApi);

  protected readonly linkError = signal<BridgeError | null>(null);
  protected readonly on = computed(() => this.snapshot().ai_integration);
  protected readonly hooks = computed(() => hooksCard(this.snapshot()));
  protected readonly extension = computed(() => extensionCard(this.snapshot()));
  protected readonly hooksError = computed(() => {
    const card = this.hooks();
    return card.refusal ? errorText(card.refusal, this.t()) : card.error;
  });

  protected installOrRemove(): void {
    // The action is read from the snapshot at the moment of the press, not from a stale render.
    if (hooksCard(this.store.snapshot() ?? this.snapshot()).action === 'install') void this.store.install();
    else void this.store.uninstall();
  }

  protected async download(): Promise<void> {
    this.linkError.set(null);
    try {
      await this.api.openLink('extension');
    } catch (e) {
      this.linkError.set(toBridgeError(e));
    }
  }

  protected errorOf(error: BridgeError): string {
    return errorText(error, this.t());
  }
}
