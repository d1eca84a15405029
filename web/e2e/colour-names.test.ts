// The colour choices of a project: each one's name against the colour it draws, the accent's included.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { usePreview, WAIT } from './support/preview';

const preview = usePreview();

describe('names that say what is drawn', () => {
  /** The hue (0 to 360) of a computed colour such as "rgb(227, 155, 143)". */
  function hue(colour: string): number {
    const [r, g, b] = colour.match(/[\d.]+/g)!.slice(0, 3).map((v) => Number(v) / 255);
    const max = Math.max(r, g, b);
    const d = max - Math.min(r, g, b);
    if (d === 0) return 0;
    const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
    return (h * 60 + 360) % 360;
  }
  // What each name means, as hues; the accent's name stands for whatever the accent fill is.
  const HUES: Record<string, [number, number]> = {
    Blue: [195, 235], Bleu: [195, 235], Coral: [0, 20], Corail: [0, 20], Jade: [145, 175],
    Pink: [310, 345], Rose: [310, 345], Amber: [28, 48], Ambre: [28, 48],
  };
  const ACCENT = { en: 'Accent colour', fr: 'Couleur d’accent' };

  for (const [language, accent] of [['fr', 'pendro'], ['en', 'jade']] as const) {
    it(`the colour choices (${language}, accent ${accent}): each one's name against the colour it draws`, async () => {
      const page = await preview.browser.open('projects', language, (p) =>
        p.addInitScript((a) => localStorage.setItem('pendro:accent', a), accent),
      );
      await page.setViewportSize({ width: 760, height: 640 });
      await page.getByRole('button', { name: language === 'fr' ? 'Nouveau projet' : 'New project' }).click();
      const group = page.getByRole('radiogroup', { name: language === 'fr' ? 'Couleur' : 'Colour', exact: true });
      await group.waitFor(WAIT);
      const choices = await group.evaluate((g) => {
        const fill = getComputedStyle(document.documentElement).getPropertyValue('--color-accent-fill').trim();
        const probe = document.createElement('span');
        probe.style.color = fill;
        document.body.append(probe);
        const accentFill = getComputedStyle(probe).color;
        probe.remove();
        return {
          accentFill,
          swatches: [...g.querySelectorAll<HTMLElement>('.swatch')].map((s) => ({
            name: s.getAttribute('aria-label') ?? '', title: s.title, drawn: getComputedStyle(s).backgroundColor,
          })),
        };
      });
      assert.equal(choices.swatches.length, 6);
      for (const { name, title, drawn } of choices.swatches) {
        assert.equal(title, name);
        if (name === ACCENT[language]) {
          assert.equal(drawn, choices.accentFill, `${name} draws the accent fill`);
          continue;
        }
        const range = HUES[name];
        assert.ok(range, `${name} is a colour name of the table`);
        const h = hue(drawn);
        assert.ok(h >= range[0] && h <= range[1], `${name} draws ${drawn} (hue ${Math.round(h)})`);
      }
      assert.deepEqual(new Set(choices.swatches.map((c) => c.name)).size, 6, 'six different names');
      await page.close();
    });
  }
});
