import { useRef, useState, type FormEvent } from "react";
import { Icon, Spinner } from "../core/ui";
import { cleanTokenQuery, getPublicTokenStatusAction, type PublicQueueEntry, type TokenStatus } from "./api";
import { useLiveQueue } from "./hooks";
import { PageHero, PublicLayout } from "./PublicLayout";

const calledAt = new Intl.DateTimeFormat("en-US", { hour: "2-digit", minute: "2-digit", hour12: true, timeZone: "Asia/Dhaka" });

const STATUS_SENTENCE: Record<string, string> = {
  serving: "Your token is currently being attended by the doctor inside the chamber.",
  calling: "Attention! Your token is being called right now. Please proceed to the room immediately.",
  done: "Consultation Completed: Your consultation has concluded for today.",
  skipped: "This token was marked as skipped or cancelled. Please speak with the reception desk.",
};
const WAITING_SENTENCE = "Please wait in the patient lobby and monitor the display screen for your token call.";

function boardLabel(status: string): string {
  return status === "serving" ? "In Consultation Room" : status === "calling" ? "Now Calling" : "Waiting in Queue";
}

// The live board answers for a token the lookup did not find (for example one booked earlier and
// still open).
export function lookupOnBoard(query: string, board: readonly PublicQueueEntry[]): TokenStatus | null {
  const entry = board.find((e) => String(e.token_number).replace(/^#/, "").toUpperCase() === query);
  if (!entry) return null;
  return {
    success: true,
    found: true,
    token_number: String(entry.token_number),
    status: entry.status,
    status_label: boardLabel(entry.status),
    doctor_name: entry.doctor_name,
    room_number: entry.room_number,
  };
}

type Lookup = { kind: "idle" } | { kind: "running"; typed: string } | { kind: "done"; typed: string; result: TokenStatus };

function ResultBox({ lookup }: { lookup: Lookup }) {
  if (lookup.kind === "idle") return null;
  if (lookup.kind === "running") {
    return (
      <div className="ps-token-result" role="status">
        <Spinner size="sm" /> Querying chamber status for token #{lookup.typed}...
      </div>
    );
  }
  const r = lookup.result;
  if (r.found) {
    const status = r.status ?? "";
    const tone = status === "serving" ? "green" : status === "calling" ? "amber" : status === "done" ? "grey" : "blue";
    return (
      <div className={`ps-token-result ps-token-result-${tone}`} role="status">
        <div className="ps-token-result-head">
          <p className="ps-token-result-token">Token: {r.token_number}</p>
          <span className={`ps-badge ps-badge-${tone}${status === "calling" ? " ps-pulse" : ""}`}>{r.status_label || status}</span>
        </div>
        {r.doctor_name ? (
          <p>
            <strong>Doctor:</strong> {r.doctor_name}
          </p>
        ) : null}
        {r.room_number ? (
          <p>
            <strong>Chamber Room:</strong> {r.room_number}
          </p>
        ) : null}
        {status === "waiting" && typeof r.queue_ahead === "number" ? <p>{r.queue_ahead} patient(s) waiting ahead in this chamber.</p> : null}
        <p className="ps-token-result-sentence">{STATUS_SENTENCE[status] ?? WAITING_SENTENCE}</p>
      </div>
    );
  }
  if (r.has_other_date) {
    return (
      <div className="ps-token-result ps-token-result-blue" role="status">
        Token "{lookup.typed}" is scheduled for a different date: {r.scheduled_date}.
      </div>
    );
  }
  return (
    <div className="ps-token-result ps-token-result-grey" role="status">
      Token "{lookup.typed}" was not found in the active waiting queue for today.
    </div>
  );
}

export default function CheckTokenPage() {
  const { queue, loaded } = useLiveQueue();
  const [typed, setTyped] = useState("");
  const [lookup, setLookup] = useState<Lookup>({ kind: "idle" });
  const running = useRef(false);
  const board = useRef(queue);
  board.current = queue;

  const check = async (e: FormEvent) => {
    e.preventDefault();
    const query = cleanTokenQuery(typed).toUpperCase();
    if (!query || running.current) return;
    running.current = true;
    setLookup({ kind: "running", typed });
    let result: TokenStatus;
    try {
      const r = await getPublicTokenStatusAction(query);
      result = r.found ? r : (lookupOnBoard(query, board.current) ?? r);
    } catch {
      result = { success: false, found: false };
    }
    setLookup({ kind: "done", typed, result });
    running.current = false;
  };

  return (
    <PublicLayout>
      <PageHero
        eyebrow={<span className="ps-badge ps-badge-light">Live Digital Waiting Queue & Triage Board</span>}
        title="Chamber Token Status & Display"
        subtitle="Auto-refreshing every 15s directly synced with doctor consultation rooms."
      />
      <section className="ps-section ps-section-tight">
        <div className="ps-container ps-container-narrow">
          <form className="ps-card ps-token-search" onSubmit={check}>
            <input
              aria-label="Enter your token number"
              placeholder="Enter your token number (e.g. 101, A-01)..."
              maxLength={20}
              value={typed}
              className="ps-token-input"
              onChange={(e) => setTyped(e.target.value.toUpperCase())}
            />
            <button type="submit" className="ps-btn ps-btn-primary" disabled={lookup.kind === "running"}>
              <Icon name="search" size={16} /> {lookup.kind === "running" ? "Checking..." : "Check Status"}
            </button>
          </form>
          <ResultBox lookup={lookup} />
        </div>
      </section>
      <section className="ps-section ps-section-dark" aria-labelledby="ps-board-title">
        <div className="ps-container">
          <div className="ps-board-head">
            <div>
              <h2 id="ps-board-title">NOW SERVING IN CHAMBERS</h2>
              <p>Hospital Hall Screen • Real-Time Digital Token Display</p>
            </div>
            <span className="ps-badge ps-badge-green">
              <span className="ps-live-dot" aria-hidden="true" /> LIVE REFRESHING
            </span>
          </div>
          {!loaded ? (
            <p className="ps-board-note">Connecting to chamber display board...</p>
          ) : queue.length === 0 ? (
            <div className="ps-board-note">
              <p>No active patient tokens in queue right now.</p>
              <p>New tokens will appear here automatically as doctor chambers open.</p>
            </div>
          ) : (
            <ul className="ps-board-grid">
              {queue.map((e) => (
                <li key={e.id} className={`ps-board-card ps-board-card-${e.status}`}>
                  <div className="ps-board-card-head">
                    <span className="ps-board-room">Room {e.room_number || "—"}</span>
                    <span className={`ps-status ps-status-${e.status}`}>{boardLabel(e.status)}</span>
                  </div>
                  <p className="ps-board-doctor">{e.doctor_name}</p>
                  <p className="ps-board-label">Current Token</p>
                  <p className={`ps-board-token ps-board-token-${e.status}`}>{e.token_number}</p>
                  <p className="ps-board-foot">
                    ● Chamber Active
                    {e.called_at ? <span> • Called {calledAt.format(new Date(e.called_at))}</span> : null}
                  </p>
                </li>
              ))}
            </ul>
          )}
        </div>
      </section>
      <section className="ps-section ps-section-tight">
        <p className="ps-container ps-center">
          Need a token? <a href="/appointment">Book an appointment online</a> or visit our ground floor reception counter.
        </p>
      </section>
    </PublicLayout>
  );
}
