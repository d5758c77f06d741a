import { FIELD_SIZE, markField } from './field';
import { LiquidClock, fixedLiquidTime, liquidPhase, liquidSizing } from './liquid-clock';
import { pageRest } from '@/lib/rest';
import { coveredByModal, frameWait, markMayMove, watchModalCover } from './liquid-frames';
import { FRAGMENT_SHADER, VERTEX_SHADER } from './liquid-shader';

export type LiquidInputs = { speed: number; stirred: boolean };

const REST_LIGHT: readonly [number, number] = [0.3, 0.24];

function compile(gl: WebGLRenderingContext, type: number, source: string): WebGLShader | null {
  const shader = gl.createShader(type);
  if (!shader) return null;
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return shader;
  console.warn(`LiquidLogo shader: ${gl.getShaderInfoLog(shader) ?? 'did not compile'}`);
  gl.deleteShader(shader);
  return null;
}

/** A canvas with its context and the mark's program, texture and triangle on it. */
type Surface = {
  canvas: HTMLCanvasElement;
  gl: WebGLRenderingContext;
  release: () => void;
  uDetail: WebGLUniformLocation | null;
  uPx: WebGLUniformLocation | null;
  uPhase: WebGLUniformLocation | null;
  uLight: WebGLUniformLocation | null;
};

// The surface of the last mark that went away, kept for the next one. Each new context compiles
// the shader anew, and the engine keeps every compiled copy for as long as the page lives: the
// library's mark, made again on every visit, would grow the page by a copy each time.
let spare: Surface | null = null;

/** A WebGL context on the canvas with what the mark's shader needs, or none. */
function openContext(canvas: HTMLCanvasElement): WebGLRenderingContext | null {
  try {
    const gl = canvas.getContext('webgl', {
      alpha: false,
      antialias: false,
      depth: false,
      stencil: false,
      preserveDrawingBuffer: false,
      powerPreference: 'low-power',
    });
    return gl?.getExtension('OES_standard_derivatives') ? gl : null;
  } catch {
    return null;
  }
}

function makeSurface(): Surface | null {
  const field = markField();
  if (!field) return null;
  const canvas = document.createElement('canvas');
  canvas.style.display = 'block';
  canvas.style.width = '100%';
  canvas.style.height = '100%';
  const gl = openContext(canvas);
  if (!gl) return null;

  const vertex = compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER);
  const fragment = compile(gl, gl.FRAGMENT_SHADER, FRAGMENT_SHADER);
  const program = gl.createProgram();
  const buffer = gl.createBuffer();
  const texture = gl.createTexture();
  const release = () => {
    if (!gl.isContextLost()) {
      if (texture) gl.deleteTexture(texture);
      if (buffer) gl.deleteBuffer(buffer);
      if (vertex) gl.deleteShader(vertex);
      if (fragment) gl.deleteShader(fragment);
      if (program) gl.deleteProgram(program);
    }
    gl.getExtension('WEBGL_lose_context')?.loseContext();
  };
  if (!vertex || !fragment || !program) {
    release();
    return null;
  }
  gl.attachShader(program, vertex);
  gl.attachShader(program, fragment);
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
    console.warn(`LiquidLogo shader: ${gl.getProgramInfoLog(program) ?? 'did not link'}`);
    release();
    return null;
  }
  gl.useProgram(program);

  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
  const aPos = gl.getAttribLocation(program, 'aPos');
  gl.enableVertexAttribArray(aPos);
  gl.vertexAttribPointer(aPos, 2, gl.FLOAT, false, 0, 0);

  gl.activeTexture(gl.TEXTURE0);
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, FIELD_SIZE, FIELD_SIZE, 0, gl.RGBA, gl.UNSIGNED_BYTE, field);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);

  const uniform = (name: string) => gl.getUniformLocation(program, name);
  gl.uniform1i(uniform('uField'), 0);
  return { canvas, gl, release, uDetail: uniform('uDetail'), uPx: uniform('uPx'), uPhase: uniform('uPhase'), uLight: uniform('uLight') };
}

/** The spare surface while its context still holds, or a new one. */
function takeSurface(): Surface | null {
  const kept = spare;
  spare = null;
  if (kept && !kept.gl.isContextLost()) return kept;
  return makeSurface();
}

/** Kept for the next mark; a surface already kept is let go, so at most one waits. */
function putBack(surface: Surface): void {
  surface.canvas.remove();
  if (surface.gl.isContextLost()) return;
  spare?.release();
  spare = surface;
}

/**
 * Draws the animated mark into a canvas placed in `holder`. Returns its stop function, or none
 * when WebGL (or what it needs) is missing; `onLost` is called when the context goes later.
 */
export function startLiquid(
  holder: HTMLElement,
  inputs: () => LiquidInputs,
  onLost: () => void,
): (() => void) | null {
  const surface = takeSurface();
  if (!surface) return null;
  const { canvas, uPhase, uLight, uDetail, uPx } = surface;
  let gl: WebGLRenderingContext | null = surface.gl;

  const fixedTime = fixedLiquidTime(window.location.search);
  const clock = new LiquidClock(inputs().speed);
  const light: [number, number] = [REST_LIGHT[0], REST_LIGHT[1]];
  let lightGoal: [number, number] = [REST_LIGHT[0], REST_LIGHT[1]];
  const rest = pageRest();
  let inView = false;
  let frame = 0;
  let sleep: ReturnType<typeof setTimeout> | undefined;
  let lastFrameAt: number | undefined;

  const draw = (phase: number) => {
    if (!gl || gl.isContextLost()) return;
    gl.uniform1f(uPhase, phase);
    gl.uniform2f(uLight, light[0], light[1]);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  };
  const stillPhase = () => liquidPhase(fixedTime ?? clock.time);
  const mayMove = () =>
    markMayMove({
      atRest: rest.atRest(),
      fixedTime: fixedTime !== undefined,
      inView,
      covered: coveredByModal(holder),
    });

  const running = () => frame !== 0 || sleep !== undefined;
  const halt = () => {
    if (frame) cancelAnimationFrame(frame);
    clearTimeout(sleep);
    frame = 0;
    sleep = undefined;
  };
  /** The next frame of the display once `ms` have passed. */
  const frameAfter = (ms: number) => {
    if (ms <= 0) {
      frame = requestAnimationFrame(tick);
      return;
    }
    sleep = setTimeout(() => {
      sleep = undefined;
      frame = requestAnimationFrame(tick);
    }, ms);
  };

  const tick = (now: number) => {
    frame = 0;
    const wait = frameWait(now, lastFrameAt);
    if (wait > 0) {
      frameAfter(wait);
      return;
    }
    const dt = lastFrameAt === undefined ? 0 : (now - lastFrameAt) / 1000;
    lastFrameAt = now;
    const { speed, stirred } = inputs();
    const phase = clock.step(dt, speed, stirred);
    light[0] += (lightGoal[0] - light[0]) * 0.06;
    light[1] += (lightGoal[1] - light[1]) * 0.06;
    draw(phase);
    if (mayMove()) frameAfter(frameWait(performance.now(), lastFrameAt));
  };

  /** Runs the frame loop when motion is allowed; otherwise draws one still frame. */
  const update = () => {
    if (mayMove()) {
      if (!running()) frameAfter(0);
      return;
    }
    halt();
    lastFrameAt = undefined;
    draw(stillPhase());
  };

  const resize = () => {
    if (!gl) return;
    const { side, detail, px } = liquidSizing(holder.clientWidth, window.devicePixelRatio);
    if (canvas.width !== side) {
      canvas.width = side;
      canvas.height = side;
    }
    gl.viewport(0, 0, side, side);
    gl.uniform1f(uDetail, detail);
    gl.uniform1f(uPx, px);
    if (!running()) draw(stillPhase());
  };

  const onPointerMove = (event: PointerEvent) => {
    const box = canvas.getBoundingClientRect();
    const x = Math.min(0.5, Math.max(-0.5, (event.clientX - box.left) / Math.max(box.width, 1) - 0.5));
    const y = Math.min(0.5, Math.max(-0.5, (event.clientY - box.top) / Math.max(box.height, 1) - 0.5));
    lightGoal = [REST_LIGHT[0] + 0.18 * x, REST_LIGHT[1] + 0.18 * y];
  };
  const onPointerLeave = () => {
    lightGoal = [REST_LIGHT[0], REST_LIGHT[1]];
  };
  const onContextLost = (event: Event) => {
    event.preventDefault();
    onLost();
  };

  canvas.addEventListener('pointermove', onPointerMove);
  canvas.addEventListener('pointerleave', onPointerLeave);
  canvas.addEventListener('webglcontextlost', onContextLost);
  const stopWatchingRest = rest.subscribe(update);
  const stopWatchingCover = watchModalCover(update);
  const resizeObserver = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(resize);
  resizeObserver?.observe(holder);
  const viewObserver =
    typeof IntersectionObserver === 'undefined'
      ? null
      : new IntersectionObserver((entries) => {
          inView = entries.some((entry) => entry.isIntersecting);
          update();
        });
  viewObserver?.observe(holder);

  holder.appendChild(canvas);
  resize();
  update();

  return () => {
    halt();
    resizeObserver?.disconnect();
    viewObserver?.disconnect();
    canvas.removeEventListener('pointermove', onPointerMove);
    canvas.removeEventListener('pointerleave', onPointerLeave);
    canvas.removeEventListener('webglcontextlost', onContextLost);
    stopWatchingRest();
    stopWatchingCover();
    gl = null;
    putBack(surface);
  };
}
