import { useLiveQueue } from "./hooks";

function capitalised(status: string): string {
  return status ? status.charAt(0).toUpperCase() + status.slice(1) : "";
}

// The home page's glimpse of the chambers, refreshed every 15 s while the page is shown.
export function LiveQueueWidget() {
  const { queue, loaded, failed } = useLiveQueue();
  let body;
  if (!loaded) {
    body = (
      <ul className="ps-queue-list" aria-busy="true">
        {[0, 1, 2].map((i) => (
          <li key={i} className="ps-skeleton ps-skeleton-row" />
        ))}
      </ul>
    );
  } else if (failed) {
    body = <p className="ps-widget-note ps-text-danger">Unable to load queue right now. Refreshing...</p>;
  } else if (queue.length === 0) {
    body = <p className="ps-widget-note">No patients currently in consultation queue. Online appointments are open.</p>;
  } else {
    body = (
      <ul className="ps-queue-list">
        {queue.slice(0, 4).map((e) => (
          <li key={e.id} className="ps-queue-row">
            <div>
              <p className="ps-queue-doctor">{e.doctor_name}</p>
              <p className="ps-muted">Room {e.room_number || "—"}</p>
            </div>
            <div className="ps-queue-token">
              <strong>Token: {e.token_number}</strong>
              <span className={`ps-status ps-status-${e.status}`}>{capitalised(e.status)}</span>
            </div>
          </li>
        ))}
      </ul>
    );
  }
  return (
    <section className="ps-widget" aria-labelledby="ps-live-queue-title">
      <div className="ps-widget-head">
        <h2 id="ps-live-queue-title">Live Doctor Token Queue</h2>
        <span className="ps-badge ps-badge-green">
          <span className="ps-live-dot" aria-hidden="true" /> Auto-refresh (15s)
        </span>
      </div>
      <p className="ps-muted">Currently serving tokens inside outpatient chambers.</p>
      {body}
      <a href="/check-token" className="ps-widget-link">
        View All Doctor Chambers & Queues
      </a>
    </section>
  );
}
