import { Component, type ErrorInfo, type ReactNode } from "react";

interface State {
  error: Error | null;
  attempt: number;
}

// A public page that fails while rendering keeps the frame and offers to try again.
export class PublicErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null, attempt: 0 };

  static getDerivedStateFromError(error: Error): Partial<State> {
    return { error };
  }

  componentDidCatch(error: Error & { digest?: string }, _info: ErrorInfo): void {
    console.error("Public page error:", error.digest ?? error.message);
  }

  private retry = () => this.setState((s) => ({ error: null, attempt: s.attempt + 1 }));

  render() {
    if (this.state.error) {
      return (
        <div className="ps-error" role="alert" lang="bn">
          <div className="ps-error-symbol" aria-hidden="true">
            😔
          </div>
          <h1>পেজটি লোড করতে সমস্যা হচ্ছে</h1>
          <p>দুঃখিত, একটি সাময়িক সমস্যা হয়েছে।</p>
          <button type="button" className="ps-btn ps-btn-primary" onClick={this.retry}>
            আবার চেষ্টা করুন
          </button>
        </div>
      );
    }
    return <div key={this.state.attempt}>{this.props.children}</div>;
  }
}
