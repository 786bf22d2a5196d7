// The application-wide stream of actions that pages and components dispatch and watch.
import { Subject } from 'rxjs';

export class EventSubject {
  #subject = new Subject();

  dispatch(action, payload) {
    this.#subject.next({ action, payload: payload ?? {} });
  }

  /** A function that dispatches the action when called, for event bindings. */
  dispatchCall(action, payload) {
    return () => this.dispatch(action, payload);
  }

  pipe(...operators) {
    return this.#subject.pipe(...operators);
  }
}
