import { useEffect, useState } from "react";

export function OfflineBanner() {
  const [online, setOnline] = useState(() => (typeof navigator === "undefined" ? true : navigator.onLine !== false));
  const [dismissed, setDismissed] = useState(false);

  useEffect(() => {
    // A change of connection brings a dismissed banner back.
    const update = () => {
      setOnline(navigator.onLine !== false);
      setDismissed(false);
    };
    window.addEventListener("online", update);
    window.addEventListener("offline", update);
    return () => {
      window.removeEventListener("online", update);
      window.removeEventListener("offline", update);
    };
  }, []);

  if (online || dismissed) return null;
  return (
    <div className="vh-offline-banner" role="alert">
      <span aria-hidden="true">⚠️</span>
      <p>আপনি অফলাইন আছেন। ক্লিনিক্যাল ও আর্থিক ডেটা সেভ করতে ইন্টারনেট সংযোগ প্রয়োজন।</p>
      <button type="button" onClick={() => setDismissed(true)} aria-label="বিজ্ঞপ্তি বন্ধ করুন">
        ✕
      </button>
    </div>
  );
}
