import { useId } from "react";

// A commission rate typed or slid, whole percents from 1 to 40.
export function RateSlider({ label, value, onChange }: { label: string; value: number; onChange: (rate: number) => void }) {
  const id = useId();
  const set = (raw: string) => onChange(Math.min(40, Math.max(1, Math.round(Number(raw) || 1))));
  return (
    <div className="vh-field ref-rate">
      <label className="vh-label" htmlFor={id}>
        {label}
        <strong>{value}%</strong> <span className="ref-muted">(Allowed: 1% – 40%)</span>
      </label>
      <div className="ref-rate-inputs">
        <input type="range" min={1} max={40} step={1} value={value} onChange={(e) => set(e.target.value)} aria-label={label} />
        <input id={id} type="number" min={1} max={40} step={1} value={value} onChange={(e) => set(e.target.value)} />
      </div>
    </div>
  );
}
