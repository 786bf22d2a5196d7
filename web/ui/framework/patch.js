// One snabbdom patch function for every component: class, props, attributes, style and event listeners.
import { attributesModule, classModule, eventListenersModule, init, propsModule, styleModule } from 'snabbdom';

export const patch = init([classModule, propsModule, attributesModule, styleModule, eventListenersModule]);
