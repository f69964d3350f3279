import { Component, type ErrorInfo, type ReactNode } from "react";

interface State {
  error: Error | null;
  attempt: number;
}

// Catches a staff page that fails while rendering, so the shell stays usable.
export class StaffErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null, attempt: 0 };

  static getDerivedStateFromError(error: Error): Partial<State> {
    return { error };
  }

  componentDidCatch(error: Error & { digest?: string }, _info: ErrorInfo): void {
    console.error("Hospital app error:", error.digest ?? error.message);
  }

  private retry = () => this.setState((s) => ({ error: null, attempt: s.attempt + 1 }));

  render() {
    if (this.state.error) {
      return (
        <div className="vh-error-screen" role="alert">
          <div className="vh-error-symbol" aria-hidden="true">
            ⚠️
          </div>
          <h1>কিছু একটা সমস্যা হয়েছে</h1>
          <p>সাময়িক সমস্যার জন্য দুঃখিত। অনুগ্রহ করে আবার চেষ্টা করুন। সমস্যা চলতে থাকলে সিস্টেম অ্যাডমিনের সাথে যোগাযোগ করুন।</p>
          <button type="button" className="vh-btn vh-btn-primary vh-btn-md" onClick={this.retry}>
            আবার চেষ্টা করুন
          </button>
        </div>
      );
    }
    return <div key={this.state.attempt}>{this.props.children}</div>;
  }
}
