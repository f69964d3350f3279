import { useCallback, useEffect, useRef, useState } from "react";
import { hospitalDistrict } from "../core/hospital";
import { getEmergencyTriageBoardAction, type EmergencyVisit } from "./api";
import { CLOCK_BEFORE_FIRST_TICK, dhakaClockText } from "./clock";
import { FullscreenIcon, RadioIcon } from "./DisplayIcons";
import { toggleFullscreen, useInterval, useWakeLock } from "./hooks";
import { cardsByLane, LANES, toTriageCard, type Lane } from "./triage-board";
import "./displays.css";

export const TRIAGE_POLL_MS = 5_000;
const POLL_TIMEOUT_MS = 10_000;

const LANE_TEXT: Record<Lane, { bn: string; en: string; emptyBn: string; emptyEn: string }> = {
  RED: {
    bn: "লাল (রেড) : অতি-জরুরি / পুনরুজ্জীবন",
    en: "RED LANE : RESUSCITATION",
    emptyBn: "বর্তমানে কোনো রেড ট্রায়াজ রোগী নেই",
    emptyEn: "No active critical resuscitation cases",
  },
  YELLOW: {
    bn: "হলুদ (ইয়েলো) : জরুরি পর্যবেক্ষণ",
    en: "YELLOW LANE : URGENT OBSERVATION",
    emptyBn: "কোনো ইয়েলো ট্রায়াজ রোগী নেই",
    emptyEn: "No active urgent cases",
  },
  GREEN: {
    bn: "সবুজ (গ্রীন) : সাধারণ জরুরি সেবা",
    en: "GREEN LANE : STANDARD / SUB-ACUTE",
    emptyBn: "কোনো গ্রীন ট্রায়াজ রোগী নেই",
    emptyEn: "No active green cases",
  },
};

export default function TriageDisplayPage() {
  const [lang, setLang] = useState<"bn" | "en">("bn");
  const [visits, setVisits] = useState<EmergencyVisit[]>([]);
  const [now, setNow] = useState(() => Date.now());
  const [clock, setClock] = useState<string>(CLOCK_BEFORE_FIRST_TICK);
  const inFlight = useRef<AbortController | null>(null);
  useWakeLock(false);

  const poll = useCallback(async () => {
    if (inFlight.current) return;
    const controller = new AbortController();
    inFlight.current = controller;
    const timeout = window.setTimeout(() => controller.abort(), POLL_TIMEOUT_MS);
    controller.signal.addEventListener("abort", () => window.clearTimeout(timeout), { once: true });
    try {
      const r = await getEmergencyTriageBoardAction(controller.signal);
      if (!r.success) throw new Error(r.error);
      setVisits(r.visits);
    } catch (e) {
      if (inFlight.current === controller) console.error("[Emergency Triage Display] fetch error:", e);
    } finally {
      window.clearTimeout(timeout);
      if (inFlight.current === controller) inFlight.current = null;
    }
  }, []);

  useInterval(TRIAGE_POLL_MS, () => void poll(), true);
  useInterval(1_000, () => {
    const at = Date.now();
    setNow(at);
    setClock(dhakaClockText(new Date(at)));
  });

  useEffect(() => {
    const root = document.documentElement;
    const previous = root.style.overflow;
    root.style.overflow = "hidden";
    return () => {
      root.style.overflow = previous;
      inFlight.current?.abort();
      inFlight.current = null;
    };
  }, []);

  const bn = lang === "bn";
  const lanes = cardsByLane(visits.map((v) => toTriageCard(v, now)));

  return (
    <div className="td-page" lang={lang}>
      <header className="td-header">
        <div className="td-title">
          <RadioIcon className="td-radio" />
          <div>
            <h1>
              {bn ? "২৪/৭ জরুরি ও ক্যাজুয়ালটি ট্রায়াজ বোর্ড" : "24/7 EMERGENCY & CASUALTY TRIAGE BOARD"} <span className="td-live">LIVE</span>
            </h1>
            <p>
              {bn ? "ভেলমোরা হাসপাতাল ও ডায়াগনস্টিক" : "Velmora Hospital & Diagnostic"} | {hospitalDistrict()}
            </p>
          </div>
        </div>
        <div className="qd-controls">
          <p className="qd-clock">
            {clock} <small>BST</small>
          </p>
          <button type="button" className="qd-btn" onClick={() => setLang(bn ? "en" : "bn")}>
            {bn ? "EN" : "বাংলা"}
          </button>
          <button type="button" className="qd-btn qd-btn-icon" title="Toggle Fullscreen" aria-label="Toggle Fullscreen" onClick={toggleFullscreen}>
            <FullscreenIcon />
          </button>
        </div>
      </header>
      <main className="td-lanes">
        {LANES.map((lane) => {
          const text = LANE_TEXT[lane];
          const cards = lanes[lane];
          return (
            <section key={lane} className={`td-lane td-lane-${lane.toLowerCase()}`} aria-label={text.en}>
              <div className="td-lane-head">
                <h2>{bn ? text.bn : text.en}</h2>
                <span className="td-count" data-testid={`lane-count-${lane}`}>
                  {cards.length}
                </span>
              </div>
              {cards.length === 0 ? (
                <p className="td-empty">{bn ? text.emptyBn : text.emptyEn}</p>
              ) : (
                <ul className="td-cards">
                  {cards.map((c) => (
                    <li key={c.id} className={lane === "RED" ? "td-card td-card-pulse" : "td-card"}>
                      <div className="td-card-head">
                        <span className="td-uhid">{c.uhid}</span>
                        <span className="td-bay">{c.assignedBed}</span>
                      </div>
                      <p className="td-complaint">{c.chiefComplaint}</p>
                      <div className="td-card-foot">
                        <span>Arrived: {c.arrivedAt}</span>
                        <strong>{c.elapsedMinutes}m ago</strong>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </section>
          );
        })}
      </main>
      <footer className="td-footer">
        <span className="qd-live">
          <span className="qd-live-dot" aria-hidden="true" /> {bn ? "ইমার্জেন্সি ট্রায়াজ লাইভ সিঙ্ক" : "Emergency Triage Live Sync Active"}
        </span>
        <span>Velmora Emergency Command Center • 24/7 Casualty</span>
      </footer>
    </div>
  );
}
