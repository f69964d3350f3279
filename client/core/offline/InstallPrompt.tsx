import { useEffect, useState } from "react";
import { Icon } from "../ui/icons";

interface InstallPromptEvent extends Event {
  prompt: () => Promise<void>;
  userChoice: Promise<{ outcome: "accepted" | "dismissed" }>;
}

export const INSTALL_DISMISSED_KEY = "vhms_install_dismissed";

function dismissedBefore(): boolean {
  try {
    return sessionStorage.getItem(INSTALL_DISMISSED_KEY) === "1";
  } catch (e) {
    console.error("[InstallPrompt] sessionStorage.getItem error:", e);
    return false;
  }
}

function standalone(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia("(display-mode: standalone)").matches;
}

export function InstallPrompt() {
  const [event, setEvent] = useState<InstallPromptEvent | null>(null);
  const [hidden, setHidden] = useState(() => standalone() || dismissedBefore());

  useEffect(() => {
    const onPrompt = (e: Event) => {
      e.preventDefault();
      setEvent(e as InstallPromptEvent);
    };
    window.addEventListener("beforeinstallprompt", onPrompt);
    const media = typeof window.matchMedia === "function" ? window.matchMedia("(display-mode: standalone)") : null;
    const onMode = (e: MediaQueryListEvent) => e.matches && setHidden(true);
    media?.addEventListener?.("change", onMode);
    return () => {
      window.removeEventListener("beforeinstallprompt", onPrompt);
      media?.removeEventListener?.("change", onMode);
    };
  }, []);

  const dismiss = () => {
    setHidden(true);
    try {
      sessionStorage.setItem(INSTALL_DISMISSED_KEY, "1");
    } catch (e) {
      console.error("[InstallPrompt] sessionStorage.setItem error:", e);
    }
  };

  const install = async () => {
    if (!event) return;
    try {
      await event.prompt();
      const choice = await event.userChoice;
      if (choice.outcome === "accepted") setEvent(null);
    } finally {
      dismiss();
    }
  };

  if (hidden || !event) return null;
  return (
    <aside className="vh-install-card vh-no-print" aria-label="Install Velmora Hospital Web Application">
      <div className="vh-brand-badge" aria-hidden="true">
        VH
      </div>
      <div className="vh-install-card-text">
        <p className="vh-install-card-title">অ্যাপ ইনস্টল করুন</p>
        <p>দ্রুত ওপিডি এবং হাসপাতাল সেবায় অ্যাক্সেস পেতে Velmora HMS অ্যাপ ইনস্টল করুন।</p>
      </div>
      <button type="button" className="vh-btn vh-btn-primary vh-btn-sm" onClick={() => void install()}>
        ইনস্টল করুন
      </button>
      <button type="button" className="vh-btn vh-btn-ghost vh-btn-sm" onClick={dismiss}>
        পরে
      </button>
      <button type="button" className="vh-icon-btn" onClick={dismiss} aria-label="ইনস্টল প্রম্পট বন্ধ করুন">
        <Icon name="close" size={16} />
      </button>
    </aside>
  );
}
