import { cabinIsVacant, wardCounts, type Counters } from "./board-rules";
import type { Bed, Cabin, Unit, Ward } from "./types";
import { BedCard, CabinCard } from "./UnitCards";

export interface CardHandlers {
  onOpen: (unit: Unit) => void;
  onEdit: (unit: Unit) => void;
}

const COUNTERS: { key: keyof Counters; label: string; note: string; tone: string }[] = [
  { key: "total", label: "Total Capacity", note: "All Units Registered", tone: "total" },
  { key: "vacant", label: "Vacant (খালি)", note: "ভর্তির জন্য প্রস্তুত", tone: "vacant" },
  { key: "occupied", label: "Occupied (ভর্তি রোগী)", note: "বর্তমানে ভর্তি আছেন", tone: "occupied" },
  { key: "cleaning", label: "Cleaning (জীবাণুমুক্তকরণ)", note: "হাউসকিপিং প্রক্রিয়াধীন", tone: "cleaning" },
  { key: "maintenance", label: "Maintenance", note: "মেরামত বা পরীক্ষা", tone: "maintenance" },
];

export function CounterRow({ counts }: { counts: Counters }) {
  return (
    <div className="bd-counters">
      {COUNTERS.map((c) => (
        <div key={c.key} className={`bd-counter bd-${c.tone}`} aria-label={c.label}>
          <span className="bd-counter-label">{c.label}</span>
          <strong className="bd-counter-value">{counts[c.key]}</strong>
          <span className="bd-muted">{c.note}</span>
        </div>
      ))}
    </div>
  );
}

function Tally({ vacant, occupied, cleaning }: { vacant: number; occupied: number; cleaning?: number }) {
  return (
    <div className="bd-tally">
      <span>🟢 {vacant} খালি</span>
      <span>🔴 {occupied} ভর্তি</span>
      {cleaning === undefined ? null : <span>🟡 {cleaning} ক্লিনিং</span>}
    </div>
  );
}

export function WardGroup({ ward, beds, showEmpty, handlers }: { ward: Ward; beds: Bed[]; showEmpty: boolean; handlers: CardHandlers }) {
  if (beds.length === 0 && !showEmpty) return null;
  return (
    <section className="bd-group" aria-label={ward.name}>
      <header className="bd-group-head">
        <div>
          <h2 className="bd-group-title">{ward.name}</h2>
          <p className="bd-muted">
            Floor: {ward.floor_number} • {ward.ward_type} • মোট ক্যাপাসিটি: {beds.length} টি বেড
          </p>
        </div>
        <Tally {...wardCounts(beds)} />
      </header>
      {beds.length === 0 ? (
        <p className="bd-empty-group">এই ওয়ার্ডে কোনো বেড যুক্ত করা নেই।</p>
      ) : (
        <div className="bd-cards">
          {beds.map((bed) => (
            <BedCard
              key={bed.id}
              bed={bed}
              onOpen={() => handlers.onOpen({ kind: "bed", bed })}
              onEdit={() => handlers.onEdit({ kind: "bed", bed })}
            />
          ))}
        </div>
      )}
    </section>
  );
}

export function CabinBlock({ cabins, handlers }: { cabins: Cabin[]; handlers: CardHandlers }) {
  return (
    <section className="bd-group" aria-label="প্রাইভেট কেবিন কমপ্লেক্স (Private Cabins)">
      <header className="bd-group-head">
        <div>
          <h2 className="bd-group-title">প্রাইভেট কেবিন কমপ্লেক্স (Private Cabins)</h2>
          <p className="bd-muted">
            <span className="bd-tag">5th Floor</span> <span className="bd-tag">VIP &amp; Deluxe</span> মোট কেবিন: {cabins.length} টি
          </p>
        </div>
        <Tally vacant={cabins.filter(cabinIsVacant).length} occupied={cabins.filter((c) => c.status === "OCCUPIED").length} />
      </header>
      {cabins.length === 0 ? (
        <p className="bd-empty-group">কোনো কেবিন যুক্ত করা নেই।</p>
      ) : (
        <div className="bd-cards">
          {cabins.map((cabin) => (
            <CabinCard
              key={cabin.id}
              cabin={cabin}
              onOpen={() => handlers.onOpen({ kind: "cabin", cabin })}
              onEdit={() => handlers.onEdit({ kind: "cabin", cabin })}
            />
          ))}
        </div>
      )}
    </section>
  );
}
