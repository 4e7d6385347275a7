// The 3D preview: the build's glTF in a three.js scene with orbit controls; plates (the solids
// whose order code starts with "K") can be drawn see-through to show the pins inside.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

export class MouldViewer {
  constructor(canvas) {
    this.canvas = canvas;
    // Kept after drawing so that tests and screenshots can read what was drawn.
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.renderer.setSize(canvas.clientWidth || canvas.width, canvas.clientHeight || canvas.height, false);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0xf7f8fa);
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x8090a0, 1.6));
    const sun = new THREE.DirectionalLight(0xffffff, 1.8);
    sun.position.set(1, 2, 1.5);
    this.scene.add(sun);
    this.camera = new THREE.PerspectiveCamera(35, canvas.width / canvas.height, 0.001, 100);
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.addEventListener('change', () => this.draw());
    this.model = null;
    this.plates = [];
    new ResizeObserver(() => this.resize()).observe(canvas);
  }

  resize() {
    const w = this.canvas.clientWidth, h = this.canvas.clientHeight;
    if (!w || !h) return;
    this.renderer.setSize(w, h, false);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.draw();
  }

  async load(url) {
    const gltf = await new GLTFLoader().loadAsync(url);
    if (this.model) this.scene.remove(this.model);
    this.model = gltf.scene;
    this.plates = [];
    this.model.traverse((node) => {
      if (!node.isMesh) return;
      // Each solid gets a material of its own, so that plates can change alone.
      node.material = node.material.clone();
      let named = node;
      while (named && !named.name) named = named.parent;
      if (named && named.name.startsWith('K')) this.plates.push(node);
    });
    this.scene.add(this.model);
    this.frame();
    this.draw();
  }

  // Looks at the whole mould from the front, a little from above and from the side.
  frame() {
    const box = new THREE.Box3().setFromObject(this.model);
    const centre = box.getCenter(new THREE.Vector3());
    const radius = box.getSize(new THREE.Vector3()).length() / 2 || 1;
    const distance = radius / Math.sin(THREE.MathUtils.degToRad(this.camera.fov / 2)) * 1.05;
    const direction = new THREE.Vector3(1.1, 0.8, 1.6).normalize();
    this.camera.position.copy(centre).addScaledVector(direction, distance);
    this.camera.near = distance / 100;
    this.camera.far = distance * 10;
    this.camera.updateProjectionMatrix();
    this.controls.target.copy(centre);
    this.controls.update();
  }

  setSeeThrough(on) {
    for (const mesh of this.plates) {
      mesh.material.transparent = on;
      mesh.material.opacity = on ? 0.25 : 1;
      mesh.material.depthWrite = !on;
      mesh.material.needsUpdate = true;
    }
    this.draw();
  }

  draw() {
    this.renderer.render(this.scene, this.camera);
  }
}
