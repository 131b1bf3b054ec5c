import type { Wire } from '..';

declare const wire: Wire;
export = wire;
