import {
  afterNextRender, ChangeDetectionStrategy, Component, DestroyRef, effect, ElementRef, inject, viewChild,
} from '@angular/core';
import { ThemeService } from '../theme/theme.service';

const STEP = 22;
const MAX_PARTICLES = 34;
const FALLBACK_COLOUR = '#e0559f';

interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  size: number;
  life: number;
  decay: number;
  angle: number;
  spin: number;
  colour: string;
}

/** Small stars trailing behind the pointer while the hidden accent is in use. */
@Component({
  selector: 'p-sparkles',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<canvas #canvas aria-hidden="true"></canvas>`,
  styles: `
    canvas { position: fixed; inset: 0; width: 100vw; height: 100vh; z-index: 50; pointer-events: none; }
  `,
})
export class SparklesComponent {
  private readonly theme = inject(ThemeService);
  private readonly canvas = viewChild.required<ElementRef<HTMLCanvasElement>>('canvas');

  private ctx: CanvasRenderingContext2D | null = null;
  private on = false;
  private particles: Particle[] = [];
  private last: { x: number; y: number } | null = null;
  private travelled = 0;
  private frame: number | null = null;

  private readonly onMove = (e: PointerEvent) => this.trail(e.clientX, e.clientY);
  private readonly onResize = () => this.size();

  constructor() {
    let rendered = false;
    afterNextRender(() => {
      this.ctx = this.canvas().nativeElement.getContext('2d');
      this.size();
      rendered = true;
      this.apply(this.theme.sparklesActive());
    });
    effect(() => {
      const active = this.theme.sparklesActive();
      if (rendered) this.apply(active);
    });
    inject(DestroyRef).onDestroy(() => this.apply(false));
  }

  private apply(active: boolean): void {
    if (active === this.on) return;
    this.on = active;
    if (active) {
      this.size();
      window.addEventListener('pointermove', this.onMove, { passive: true });
      window.addEventListener('resize', this.onResize, { passive: true });
      return;
    }
    window.removeEventListener('pointermove', this.onMove);
    window.removeEventListener('resize', this.onResize);
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
    this.particles = [];
    this.last = null;
    this.travelled = 0;
    this.clear();
  }

  private size(): void {
    const canvas = this.canvas().nativeElement;
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(window.innerWidth * ratio);
    canvas.height = Math.round(window.innerHeight * ratio);
    this.ctx?.setTransform(ratio, 0, 0, ratio, 0, 0);
  }

  private colours(): string[] {
    const style = getComputedStyle(document.documentElement);
    const list = [1, 2, 3, 4, 5]
      .map((i) => style.getPropertyValue(`--sparkle-${i}`).trim())
      .filter((c) => c !== '');
    return list.length ? list : [FALLBACK_COLOUR];
  }

  private trail(x: number, y: number): void {
    const colours = this.colours();
    if (this.last) this.travelled += Math.hypot(x - this.last.x, y - this.last.y);
    this.last = { x, y };
    let made = 0;
    while (this.travelled >= STEP && this.particles.length + made < MAX_PARTICLES) {
      this.travelled -= STEP;
      this.particles.push(this.particle(x, y, colours));
      made++;
    }
    this.travelled = Math.min(this.travelled, STEP);
    if (this.particles.length && this.frame === null) this.frame = requestAnimationFrame(() => this.step());
  }

  private particle(x: number, y: number, colours: string[]): Particle {
    const r = Math.random;
    return {
      x: x + (r() - 0.5) * 12,
      y: y + (r() - 0.5) * 12,
      vx: (r() - 0.5) * 1.1,
      vy: (r() - 0.5) * 0.8 - 0.3,
      size: 3.5 + r() * 3.5,
      life: 1,
      decay: 0.012 + r() * 0.012,
      angle: r() * Math.PI,
      spin: (r() - 0.5) * 0.09,
      colour: colours[Math.min(Math.floor(r() * colours.length), colours.length - 1)],
    };
  }

  private step(): void {
    this.frame = null;
    for (const p of this.particles) {
      p.vy += 0.045;
      p.vx *= 0.98;
      p.x += p.vx;
      p.y += p.vy;
      p.angle += p.spin;
      p.life -= p.decay;
    }
    this.particles = this.particles.filter((p) => p.life > 0);
    this.clear();
    for (const p of this.particles) this.draw(p);
    if (this.particles.length) this.frame = requestAnimationFrame(() => this.step());
  }

  private clear(): void {
    const canvas = this.canvas().nativeElement;
    this.ctx?.save();
    this.ctx?.setTransform(1, 0, 0, 1, 0, 0);
    this.ctx?.clearRect(0, 0, canvas.width, canvas.height);
    this.ctx?.restore();
  }

  private draw(p: Particle): void {
    const ctx = this.ctx;
    if (!ctx) return;
    const s = p.size * p.life;
    ctx.save();
    ctx.translate(p.x, p.y);
    ctx.rotate(p.angle);
    ctx.globalAlpha = Math.min(1, p.life * 1.3);
    ctx.fillStyle = p.colour;
    ctx.beginPath();
    ctx.moveTo(0, -s);
    ctx.quadraticCurveTo(0, 0, s, 0);
    ctx.quadraticCurveTo(0, 0, 0, s);
    ctx.quadraticCurveTo(0, 0, -s, 0);
    ctx.quadraticCurveTo(0, 0, 0, -s);
    ctx.fill();
    ctx.restore();
  }
}
